// The window's part of one-day changes: the changes of the week shown drawn over the
// timetable in viewing mode, the dialog that makes one, and the calendar file kept up
// to date after every save.
#include "main_form.hpp"

#include "calendar_export.hpp"
#include "calendar_menu.hpp"
#include "cp1250.hpp"
#include "day_change_dialog.hpp"
#include "dialog_names.hpp"
#include "ini.hpp"
#include "lesson_clock.hpp"
#include "looks.hpp"
#include "message_boxes.hpp"
#include "qt_date.hpp"
#include "refresh.hpp"
#include "settings.hpp"
#include "grid/string_grid.hpp"

#include <QAction>
#include <QMenu>

namespace {

constexpr int OfferedDates = 6; // the cell's date and the next ones of its weekday and letter

// "In the timetable: Matematika. On this day: Fizika 12", or "... On this day: Cancelled".
QString ChangeHint(const QString& lesson, const std::string& change) {
    return FillIn(Text(TText::DayChangeHint), {lesson.isEmpty() ? QStringLiteral("-") : lesson,
                                               change.empty() ? Text(TText::DayChangeCancelled) : FromAnsi(change)});
}

} // namespace

void TForm1::BuildDayChangeControls() {
    DayChange1 = new QAction(Text(TText::DayChangeItem), this);
    DayChange1->setObjectName(QStringLiteral("DayChange1"));
    // F2 opens a cell's editor in edit mode, where the item is off and so is its key.
    DayChange1->setShortcut(QKeySequence(Qt::Key_F2));
    DayChange1->setShortcutContext(Qt::WindowShortcut);
    addAction(DayChange1);
    connect(DayChange1, &QAction::triggered, this, [this] { Handle([this] { DayChange1Click(); }); });
    KeptCalendar1 = new QAction(Text(TText::KeepCalendarItem), this);
    KeptCalendar1->setObjectName(QStringLiteral("KeptCalendar1"));
    KeptCalendar1->setCheckable(true);
    connect(KeptCalendar1, &QAction::triggered, this, [this](bool on) { Handle([this, on] { KeptCalendar1Click(on); }); });
    // A row or column dragged in viewing mode takes its texts along; the changes stay with their dates.
    connect(dsiplord, &TStringGrid::CellsChanged, this, [this] {
        if (!InEditMode()) Guard([this] { ShowDayChanges(); });
    });
}

void TForm1::LoadDayChanges() {
    std::string notice;
    PendingChangesNotice.clear();
    try {
        const TDayChanges read = ReadDayChanges(DayChangesFile(DataFileName));
        DayChanges = read.Days;
        QStringList lines;
        for (const TChangeProblem& problem : read.Problems) {
            const std::string line = ProblemText(problem);
            notice += line + '\r';
            lines << FromAnsi(line);
        }
        PendingChangesNotice = FirstLines(QString(), lines);
        PendingChangesIsError = false;
        DayChanges = DayChangesInUse(); // a followed publication's, with the user's own over them
    } catch (const EIniReadError& error) {
        // The timetable is shown as it is; the changes come back once the file reads.
        DayChanges.clear();
        notice = error.what();
        PendingChangesNotice = ErrorText(error);
        PendingChangesIsError = true;
    }
    // Told once, and again only when it changes.
    if (notice == ShownChangesNotice) PendingChangesNotice.clear();
    ShownChangesNotice = notice;
}

void TForm1::ShowChangesNotice() {
    if (PendingChangesNotice.isEmpty()) return;
    const QString notice = std::exchange(PendingChangesNotice, QString());
    if (PendingChangesIsError)
        Messages.Error(notice);
    else
        Messages.Information(notice);
}

TDate TForm1::CellDate(int column) const {
    // The week shown today, or the next week with the letter shown.
    const TDate monday = ShownDay.ShownMonday;
    for (int week = 0; week < 6; ++week) {
        const TDate date = AddDays(monday, 7 * week + column);
        if (DayInUse(date).Letter == ShownWeek()) return date;
    }
    return AddDays(monday, column);
}

void TForm1::ShowDayChanges() {
    const bool shown = !InEditMode() && !DayChanges.empty();
    if (!shown && !dsiplord->HasOverlays()) return;
    dsiplord->ClearOverlays();
    if (!shown) return;
    for (int column = 0; column < DaysPerWeek; ++column) {
        const TDate date = CellDate(column);
        const TDayInfo day = DayInUse(date);
        // A break or a holiday runs no lessons to change.
        if (!day.SchoolDay || day.LessonWeekday != column + 1 || day.Letter != ShownWeek()) continue;
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
            const std::optional<std::string> change = ChangeOf(DayChanges, date, lesson);
            if (!change) continue;
            const QString own = dsiplord->Cell(column, lesson);
            TCellOverlay overlay;
            overlay.Colour = ChangedLesson;
            overlay.StruckOut = change->empty(); // what is cancelled stays readable, struck through
            overlay.Text = !change->empty() ? FromAnsi(*change) : own.isEmpty() ? Text(TText::DayChangeCancelled) : own;
            overlay.Note = ChangeHint(own, *change);
            dsiplord->SetOverlay(column, lesson, overlay);
        }
    }
}

QString TForm1::MarkedChange(int lesson) const {
    if (DayChanges.empty()) return {};
    const TDate today = Today();
    const std::optional<std::string> change = ChangeOf(DayChanges, today, lesson);
    if (!change) return {};
    const TDayInfo day = DayInUse(today);
    return QStringLiteral(". ") + ChangeHint(FromAnsi(GetLesson(StoredTable, day.Letter, day.LessonWeekday - 1, lesson)), *change);
}

void TForm1::DayChange1Click() {
    if (InEditMode()) return;
    TGridCell cell = dsiplord->KeyboardCell();
    if (cell.Column < 0) cell = {0, 0};
    const std::vector<TDate> dates =
        CalendarInUse().DatesTeaching(CellDate(cell.Column), {ShownWeek(), cell.Column + 1}, OfferedDates);
    if (dates.empty()) return; // no date ahead teaches that day
    // Read again: another window may have saved changes since.
    const std::string file = DayChangesFile(DataFileName);
    const TDayChangeMap saved = ReadDayChanges(file).Days;
    std::vector<TDayChangeDate> offered;
    for (const TDate& date : dates) {
        const std::optional<std::string> change = ChangeOf(saved, date, cell.Row);
        offered.push_back({ToQDate(date), change ? std::optional<QString>(FromAnsi(*change)) : std::nullopt});
    }
    TDayChangeDialog dialog(this, DialogTitle(DayChange1->text()), cell.Row, dsiplord->Cell(cell.Column, cell.Row),
                            std::move(offered));
    if (dialog.exec() != QDialog::Accepted) return;
    const TDayChangeChoice choice = dialog.Choice();
    SetDayChange(file, FromQDate(choice.Date), cell.Row,
                 choice.Change ? std::optional<std::string>(ToAnsi(*choice.Change)) : std::nullopt, Today());
    LoadDayChanges();
    ShowDayChanges();
    MarkLesson();
    LessonClock->Check(); // reminders follow the change
    ShowLessonsInTray();
    KeepCalendar();
    PublishSaved();
    ShowChangesNotice();
}

void TForm1::KeptCalendar1Click(bool on) {
    bool done = false;
    try {
        done = ChooseKeptCalendar(this, Messages, StoredTable, on, KeptCalendar1->text());
    } catch (...) {
        KeptCalendar1->setChecked(LoadKeptCalendarOn()); // the check mark tells what is saved
        throw;
    }
    if (!done) KeptCalendar1->setChecked(!on);
}

bool TForm1::LoadKeptCalendarOn() {
    try {
        return LoadKeptCalendar().On;
    } catch (const EIniReadError&) {
        return false;
    }
}

void TForm1::KeepCalendar() { UpdateKeptCalendar(Messages, StoredTable); }
