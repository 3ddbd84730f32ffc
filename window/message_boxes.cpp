/*
 * Shows the program's modal message boxes and shortens long lists for them. The public methods
 * choose the icon, title and buttons, then hand the text to Show, which waits until the user
 * answers. FirstLines joins its lines with carriage returns, which Show turns into line feeds
 * before Qt sees them.
 */
#include "message_boxes.hpp"

#include "cp1250.hpp"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

// Pairs are replaced first: the other way round, "a\r\nb" would come out with two line breaks
// instead of one.
QString WithLineBreaks(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

int Show(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    // An owner that is not on screen is left out, so the box then opens without a parent.
    QMessageBox box(icon, title, WithLineBreaks(text), buttons, owner && owner->isVisible() ? owner : nullptr);
    // Without this Qt would guess the format, and a text that looks like markup would be shown as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return box.exec();
}

} // namespace

QString FirstLines(const QString& heading, const QStringList& lines) {
    constexpr int Shown = 10;
    QStringList text;
    if (!heading.isEmpty()) text << heading;
    text << lines.mid(0, Shown);
    // With 13 lines, the first 10 are shown and the closing line is given the number 3.
    if (lines.size() > Shown) text << FillIn(Text(TText::MoreProblems), {QString::number(lines.size() - Shown)});
    return text.join(QLatin1Char('\r'));
}

void TQtMessageBoxes::Information(const QString& text) {
    Show(Owner, QMessageBox::Information, TextOrBuiltIn(TText::InformationTitle), text, QMessageBox::Ok,
         QMessageBox::Ok);
}

bool TQtMessageBoxes::Confirm(const QString& text, TAnswer byDefault) {
    return Show(Owner, QMessageBox::Question, TextOrBuiltIn(TText::ConfirmTitle), text,
                QMessageBox::Yes | QMessageBox::No,
                byDefault == TAnswer::Yes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

void TQtMessageBoxes::Error(const QString& text) {
    Show(Owner, QMessageBox::Critical, TextOrBuiltIn(TText::ErrorTitle), text, QMessageBox::Ok, QMessageBox::Ok);
}

// The plain box bears the program's title, as the window does.
void TQtMessageBoxes::Plain(const QString& text) {
    QString title = TextOrBuiltIn(TText::ProgramTitle);
    if (title.isEmpty()) title = QCoreApplication::applicationName();
    Show(Owner, QMessageBox::NoIcon, title, text, QMessageBox::Ok, QMessageBox::Ok);
}
