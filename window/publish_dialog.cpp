#include "publish_dialog.hpp"
#include "plain_text.hpp"

#include "cp1250.hpp"
#include "subscription_check.hpp"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A menu item's caption as a window title: without its trailing dots.
QString Title(TText caption) {
    QString text = Text(caption);
    while (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

// The field, with a button beside it that picks a folder.
QHBoxLayout* FieldWithBrowse(QWidget* owner, QLineEdit* field) {
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), owner);
    browse->setAccessibleName(QFileDialog::tr("Directory:"));
    QObject::connect(browse, &QPushButton::clicked, owner, [owner, field] {
        const QString folder = QFileDialog::getExistingDirectory(owner, QString(), field->text());
        if (!folder.isEmpty()) field->setText(folder);
    });
    row->addWidget(browse);
    return row;
}

} // namespace

TPublishDialog::TPublishDialog(QWidget* owner, const QString& folder)
    : QDialog(owner), Field(new QLineEdit(folder, this)) {
    setWindowTitle(Title(TText::PublishCaption));
    auto* layout = new QVBoxLayout(this);
    auto* label = PlainLabel(Text(TText::PublishFolderLabel), this);
    label->setBuddy(Field);
    layout->addWidget(label);
    layout->addLayout(FieldWithBrowse(this, Field));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    if (!folder.isEmpty()) {
        QPushButton* stop = buttons->addButton(Text(TText::StopPublishingCaption), QDialogButtonBox::DestructiveRole);
        connect(stop, &QPushButton::clicked, this, [this] {
            Stop = true;
            reject();
        });
    }
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(!Folder().isEmpty());
    connect(Field, &QLineEdit::textChanged, ok, [this, ok] { ok->setEnabled(!Folder().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString TPublishDialog::Folder() const { return Field->text().trimmed(); }

TSubscribeDialog::TSubscribeDialog(QWidget* owner, const QString& source, const QString& updated,
                                   const QString& failure)
    : QDialog(owner), Field(new QLineEdit(source, this)), Warning(PlainLabel(Text(TText::PlainHttpWarning), this)) {
    setWindowTitle(Title(TText::SubscribeCaption));
    auto* layout = new QVBoxLayout(this);
    auto* label = PlainLabel(Text(TText::SubscriptionSource), this);
    label->setBuddy(Field);
    layout->addWidget(label);
    layout->addLayout(FieldWithBrowse(this, Field));
    Warning->setWordWrap(true);
    Warning->setForegroundRole(QPalette::BrightText);
    layout->addWidget(Warning);
    for (const QString& line : {updated, failure})
        if (!line.isEmpty()) {
            auto* shown = PlainLabel(line, this);
            shown->setWordWrap(true);
            layout->addWidget(shown);
        }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    if (!source.isEmpty()) {
        QPushButton* stop = buttons->addButton(Text(TText::UnsubscribeCaption), QDialogButtonBox::DestructiveRole);
        connect(stop, &QPushButton::clicked, this, [this] {
            Unsubscribe = true;
            reject();
        });
    }
    Ok = buttons->button(QDialogButtonBox::Ok);
    connect(Field, &QLineEdit::textChanged, this, &TSubscribeDialog::SourceEdited);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    SourceEdited();
}

QString TSubscribeDialog::Source() const { return Field->text().trimmed(); }

void TSubscribeDialog::SourceEdited() {
    Warning->setVisible(IsPlainHttp(Source()));
    Ok->setEnabled(!Source().isEmpty());
}
