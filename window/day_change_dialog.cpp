/*
 * Lets the user give one date's lesson a new text, cancel it or remove its saved change. The
 * controls hold the live state: each change the user makes goes through Record into History, Undo
 * and Redo move the index Now through that list, and Show puts the state found there back into the
 * controls. UpdateControls then brings the heading and the enabled buttons into line. The dialog
 * ends as accepted by way of accept or Remove, and both fill Chosen first, which is what the
 * caller reads.
 */
#include "day_change_dialog.hpp"

#include "cp1250.hpp"
#include "timetable.hpp"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

// QDate counts weekdays from 1 for Monday, so 2027-01-12, a Tuesday, asks DayName for day 2.
QString DayChangeDateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" (") + Text(DayName(date.dayOfWeek())) +
           QLatin1Char(')');
}

TDayChangeDialog::TDayChangeDialog(QWidget* owner, const QString& title, int lesson, const QString& lessonText,
                                   std::vector<TDayChangeDate> dates)
    : QDialog(owner), Lesson(lesson), LessonText(lessonText), Dates(std::move(dates)) {
    setObjectName(QStringLiteral("DayChange"));
    setWindowTitle(title);
    // The window offers a change only where a date ahead teaches the lesson: never none.
    Q_ASSERT(!Dates.empty());

    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("Heading"));

    DateBox = new QComboBox(this);
    DateBox->setObjectName(QStringLiteral("Date"));
    for (const TDayChangeDate& d : Dates) DateBox->addItem(DayChangeDateText(d.Date));
    auto* dateLabel = new QLabel(Text(TText::DayChangeDate), this);
    dateLabel->setBuddy(DateBox);
    DateBox->setAccessibleName(dateLabel->text());

    NewText = new QRadioButton(Text(TText::DayChangeNewText), this);
    NewText->setObjectName(QStringLiteral("NewText"));
    Cancelled = new QRadioButton(Text(TText::DayChangeCancelled), this);
    Cancelled->setObjectName(QStringLiteral("Cancelled"));
    // The group keeps exactly one of the two checked, so listening to NewText alone catches a
    // switch in either direction, once.
    auto* choice = new QButtonGroup(this);
    choice->addButton(NewText);
    choice->addButton(Cancelled);
    TextEdit = new QLineEdit(this);
    TextEdit->setObjectName(QStringLiteral("Text"));
    TextEdit->setMaxLength(static_cast<int>(MaxLessonLength));
    TextEdit->setAccessibleName(NewText->text());
    TextEdit->setMinimumWidth(TextEdit->fontMetrics().horizontalAdvance(QString(static_cast<int>(MaxLessonLength), QLatin1Char('M'))) / 2);
    TextEdit->installEventFilter(this);

    RemoveButton = new QPushButton(Text(TText::DayChangeRemove), this);
    RemoveButton->setObjectName(QStringLiteral("Remove"));
    // Buttons in a dialog are auto-default, and Enter would press the one that has the focus. With
    // this off, here and on Undo, Enter goes to the dialog's default button.
    RemoveButton->setAutoDefault(false);
    UndoButton = new QPushButton(Text(TText::DayChangeUndo), this);
    UndoButton->setObjectName(QStringLiteral("Undo"));
    UndoButton->setAutoDefault(false);
    UndoButton->setToolTip(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText));
    UndoButton->setAccessibleDescription(UndoButton->toolTip());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the action role emits neither accepted nor rejected from the box, so this one
    // and Undo get their own connections below.
    buttons->addButton(RemoveButton, QDialogButtonBox::ActionRole);
    buttons->addButton(UndoButton, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(RemoveButton, &QPushButton::clicked, this, [this] { Remove(); });
    connect(UndoButton, &QPushButton::clicked, this, [this] { Undo(); });
    // In the text field too these keys go back through the whole dialog, not only its text.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, [this] { Undo(); });
    auto* redo = new QShortcut(QKeySequence::Redo, this);
    connect(redo, &QShortcut::activated, this, [this] { Redo(); });

    auto* grid = new QGridLayout;
    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(DateBox, 0, 1);
    grid->addWidget(NewText, 1, 0);
    grid->addWidget(TextEdit, 1, 1);
    grid->addWidget(Cancelled, 2, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The dialog keeps to its layout's size hint, so it follows a heading that grows or shrinks
    // with the date, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(DateBox, NewText);
    setTabOrder(NewText, TextEdit);
    setTabOrder(TextEdit, Cancelled);

    // The change saved for the cell's date, else the timetable's lesson to start from.
    TState start;
    // No saved change starts with the timetable's lesson, a saved "Exam" with that text, and a
    // saved empty text with Cancelled checked and the timetable's lesson in the field. DateIndex
    // stays 0, the date this change belongs to.
    const std::optional<QString>& saved = Dates.front().Change;
    start.Cancelled = saved && saved->isEmpty();
    start.Text = saved && !saved->isEmpty() ? *saved : LessonText;
    History = {start};
    Show(start);

    // Connected only after the first state is in History and on show: Record compares with
    // History[Now], so it needs an entry there.
    connect(DateBox, &QComboBox::currentIndexChanged, this, [this] { Record(false); });
    connect(NewText, &QRadioButton::toggled, this, [this] { Record(false); });
    // textEdited comes only from the user's typing, not from setText, so Show cannot set it off.
    connect(TextEdit, &QLineEdit::textEdited, this, [this] {
        if (Cancelled->isChecked()) NewText->setChecked(true); // typing is a new text
        Record(true);
    });
    TextEdit->setFocus();
    TextEdit->selectAll();
}

TDayChangeDialog::TState TDayChangeDialog::Current() const {
    return {DateBox->currentIndex(), Cancelled->isChecked(), TextEdit->text()};
}

// Setting the controls emits their signals, and Showing makes Record ignore them. Otherwise a
// half-set state would be recorded and the states ahead dropped, while the reference passed in by
// Undo or Redo points into that same vector. As Record does nothing meanwhile, UpdateControls is
// called here at the end.
void TDayChangeDialog::Show(const TState& state) {
    Showing = true;
    DateBox->setCurrentIndex(state.DateIndex);
    (state.Cancelled ? Cancelled : NewText)->setChecked(true);
    // setText moves the cursor to the end and clears the selection, so an unchanged text is left
    // alone.
    if (TextEdit->text() != state.Text) TextEdit->setText(state.Text);
    Showing = false;
    UpdateControls();
}

// From "Maths", typing "a" then "b" over it adds state 1 with the first key and replaces it with
// the second, so one Undo brings back "Maths". A change of date or choice in between ends the run.
void TDayChangeDialog::Record(bool typing) {
    if (Showing) return;
    const TState state = Current();
    // The same state is no step, and what can be redone stays.
    if (state == History[Now]) return UpdateControls();
    // A change after an undo drops the states ahead: with four states and Now at 1, states 0 and 1
    // remain.
    History.resize(Now + 1);
    // Typing in a row is one step, as a text field's own undo takes it.
    if (typing && LastWasTyping && Now > 0 && History[Now].Text != History[Now - 1].Text &&
        History[Now].DateIndex == state.DateIndex && History[Now].Cancelled == state.Cancelled)
        History[Now] = state;
    else
        History.push_back(state), ++Now;
    LastWasTyping = typing;
    UpdateControls();
}

void TDayChangeDialog::Undo() {
    if (Now == 0) return;
    // Typing after an undo must begin a step of its own, or it would overwrite the state just gone
    // back to.
    LastWasTyping = false;
    Show(History[--Now]);
}

void TDayChangeDialog::Redo() {
    if (Now + 1 >= History.size()) return;
    LastWasTyping = false;
    Show(History[++Now]);
}

void TDayChangeDialog::UpdateControls() {
    // A combo box without a selection gives -1, taken here as the first date; Dates must therefore
    // not be empty.
    const int index = std::max(0, DateBox->currentIndex());
    const TDayChangeDate& date = Dates[static_cast<std::size_t>(index)];
    const QString heading = FillIn(Text(TText::DayChangeLesson),
                                   {DayChangeDateText(date.Date), QString::number(Lesson + 1), LessonText});
    Heading->setText(heading);
    setAccessibleDescription(heading);
    // The field is only disabled when the lesson is cancelled. It keeps its text, which is there
    // again when NewText is checked.
    TextEdit->setEnabled(NewText->isChecked());
    // A saved cancellation is an empty text but still a value, so it can be removed too.
    RemoveButton->setEnabled(date.Change.has_value());
    UndoButton->setEnabled(Now > 0);
}

bool TDayChangeDialog::eventFilter(QObject* watched, QEvent* event) {
    // The text field would take these keys for its own undo; the dialog's takes it all.
    if (watched == TextEdit && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            // Qt asks the focused widget first whether it wants a shortcut's key. Left ignored and
            // kept from the field, the key goes on to the dialog's QShortcut.
            event->ignore();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDayChangeDialog::accept() {
    const TState state = Current();
    Chosen.Date = Dates[static_cast<std::size_t>(std::max(0, state.DateIndex))].Date;
    // Cancelled gives an empty text, not nullopt, which would mean removing the change. A new text
    // left empty gives the same result as Cancelled.
    Chosen.Change = state.Cancelled ? QString() : state.Text;
    QDialog::accept();
}

void TDayChangeDialog::Remove() {
    Chosen.Date = Dates[static_cast<std::size_t>(std::max(0, DateBox->currentIndex()))].Date;
    Chosen.Change = std::nullopt;
    // The base class's accept is called, as this class's own would fill Chosen again from the
    // controls and lose the removal.
    QDialog::accept();
}
