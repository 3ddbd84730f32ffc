/*
 * Builds two small dialogs around one path field with a folder button, and leaves acting on the
 * answer to the caller. Each keeps OK disabled while the trimmed field is empty. When the caller
 * passes in a folder or source already in use, a further button appears that sets a flag and then
 * rejects the dialog. After a Rejected result the caller must therefore read the flag to tell
 * stopping from cancelling.
 */
#include "publish_dialog.hpp"
#include "plain_text.hpp"

#include "cp1250.hpp"
#include "dialog_names.hpp"
#include "subscription_check.hpp"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The field, with a button beside it that picks a folder.
QHBoxLayout* FieldWithBrowse(QWidget* owner, QLineEdit* field) {
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), owner);
    browse->setObjectName(QStringLiteral("ChooseFolder"));
    // The caption "..." tells a screen reader nothing, so the button's purpose goes into its
    // accessible name and its tooltip.
    browse->setAccessibleName(Text(TText::ChooseFolderButton));
    browse->setToolTip(browse->accessibleName());
    QObject::connect(browse, &QPushButton::clicked, owner, [owner, field] {
        const QString folder = QFileDialog::getExistingDirectory(owner, QString(), field->text());
        // The result is empty when the user cancels; the typed text then stays.
        if (!folder.isEmpty()) field->setText(folder);
    });
    row->addWidget(browse);
    return row;
}

// Wide enough for a path of 60 characters in the field, and for the whole title.
void FitPathAndTitle(QDialog* dialog, QLineEdit* field) {
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(60, QLatin1Char('x'))) +
                           2 * field->fontMetrics().averageCharWidth());
    dialog->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    // The title bar's own buttons take about as much room as 12 characters.
    const QFontMetrics title(dialog->font());
    dialog->setMinimumWidth(title.horizontalAdvance(dialog->windowTitle()) + 12 * title.averageCharWidth());
}

} // namespace

TPublishDialog::TPublishDialog(QWidget* owner, const QString& folder)
    : QDialog(owner), Field(new QLineEdit(folder, this)) {
    setWindowTitle(DialogTitle(Text(TText::PublishCaption)));
    auto* layout = new QVBoxLayout(this);
    auto* label = PlainLabel(Text(TText::PublishFolderLabel), this);
    label->setBuddy(Field);
    layout->addWidget(label);
    layout->addLayout(FieldWithBrowse(this, Field));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A folder passed in means there is a publication to stop; without one the button would have
    // no purpose.
    if (!folder.isEmpty()) {
        QPushButton* stop = buttons->addButton(Text(TText::StopPublishingCaption), QDialogButtonBox::DestructiveRole);
        connect(stop, &QPushButton::clicked, this, [this] {
            // The flag is set before the dialog closes. The button box does not emit rejected for
            // a button of the destructive role, so the dialog has to be closed here.
            Stop = true;
            reject();
        });
    }
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // textChanged reports only later edits, so the state for the initial text is set here.
    ok->setEnabled(!Folder().isEmpty());
    connect(Field, &QLineEdit::textChanged, ok, [this, ok] { ok->setEnabled(!Folder().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    FitPathAndTitle(this, Field);
}

// Trimmed, so that a field of blanks counts as empty and OK stays disabled.
QString TPublishDialog::Folder() const { return Field->text().trimmed(); }

TSubscribeDialog::TSubscribeDialog(QWidget* owner, const QString& source, const QString& updated,
                                   const QString& failure)
    : QDialog(owner), Field(new QLineEdit(source, this)), Warning(PlainLabel(Text(TText::PlainHttpWarning), this)) {
    setWindowTitle(DialogTitle(Text(TText::SubscribeCaption)));
    auto* layout = new QVBoxLayout(this);
    auto* label = PlainLabel(Text(TText::SubscriptionSource), this);
    label->setBuddy(Field);
    layout->addWidget(label);
    layout->addLayout(FieldWithBrowse(this, Field));
    // The warning in the scheme's own text colour, marked by the style's warning icon: a
    // colour of its own is unreadable on one scheme or the other.
    Warning->setWordWrap(true);
    Warning->setTextFormat(Qt::PlainText);
    // Icon and text share one widget, so that SourceEdited() shows or hides both at once and
    // leaves no gap in the layout.
    WarningRow = new QWidget(this);
    auto* warningLayout = new QHBoxLayout(WarningRow);
    warningLayout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(WarningRow);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    warningLayout->addWidget(icon);
    warningLayout->addWidget(Warning, 1);
    layout->addWidget(WarningRow);
    // An empty text adds no label, so a first subscription shows neither line.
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
    FitPathAndTitle(this, Field);
    // Sets OK and the warning for the initial source. It comes last because SourceEdited() uses
    // both Ok and WarningRow.
    SourceEdited();
}

QString TSubscribeDialog::Source() const { return Field->text().trimmed(); }

void TSubscribeDialog::SourceEdited() {
    const bool warn = IsPlainHttp(Source());
    Ok->setEnabled(!Source().isEmpty());
    // isVisibleTo() tells whether the row would show once the dialog does. isVisible() would be
    // false throughout the constructor, and a warning not wanted at the start would never be
    // hidden.
    if (WarningRow->isVisibleTo(this) == warn) return;
    WarningRow->setVisible(warn);
    // Room for the warning at once, not under the buttons.
    if (layout()) layout()->activate();
    // The dialog only grows here: when the warning goes away, the height stays, and so does a
    // larger size the user has chosen.
    if (height() < sizeHint().height()) resize(width(), sizeHint().height());
}
