#include "message_boxes.hpp"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

QString WithLineBreaks(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

int Show(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, WithLineBreaks(text), buttons, owner && owner->isVisible() ? owner : nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return box.exec();
}

} // namespace

void TQtMessageBoxes::Information(const QString& text) {
    Show(Owner, QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool TQtMessageBoxes::Confirm(const QString& text) {
    return Show(Owner, QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::Yes) == QMessageBox::Yes;
}

void TQtMessageBoxes::Error(const QString& text) {
    Show(Owner, QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void TQtMessageBoxes::Plain(const QString& text) {
    Show(Owner, QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, QMessageBox::Ok);
}
