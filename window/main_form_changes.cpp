// What the window shows of one-day changes: the changes of the week shown drawn over
// the timetable in viewing mode, and the marker's word on today's.
#include "main_form.hpp"

#include "cp1250.hpp"
#include "ini.hpp"
#include "looks.hpp"
#include "message_boxes.hpp"
#include "refresh.hpp"
#include "settings.hpp"
#include "grid/string_grid.hpp"

namespace {

// "In the timetable: Matematika. On this day: Fizika 12", or "... On this day: Cancelled".
QString ChangeHint(const QString& lesson, const std::string& change) {
    return FillIn(Text(TText::DayChangeHint), {lesson.isEmpty() ? QStringLiteral("-") : lesson,
                                               change.empty() ? Text(TText::DayChangeCancelled) : FromAnsi(change)});
}

} // namespace

void TForm1::LoadDayChanges() {
    std::string notice;
    PendingChangesNotice.clear();
    try {
        const TDayChanges read = ReadDayChanges(DayChangesFile(Doc.DataFile()));
        DayChanges = read.Days;
        for (const TChangeProblem& problem : read.Problems) {
            notice += ProblemText(problem) + '\r';
            PendingChangesNotice += FromAnsi(ProblemText(problem)) + QLatin1Char('\r');
        }
        PendingChangesNotice.chop(1);
        PendingChangesIsError = false;
        DayChanges = Doc.DayChanges(); // a followed publication's, with the user's own over them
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
    const TDate monday = TodayShown.ShownMonday;
    for (int week = 0; week < 6; ++week) {
        const TDate date = AddDays(monday, 7 * week + column);
        if (Doc.Day(date).Letter == ShownWeek()) return date;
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
        const TDayInfo day = Doc.Day(date);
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

QString TForm1::MarkedChange(int lesson, const TDate& today) const {
    if (DayChanges.empty()) return {};
    const std::optional<std::string> change = ChangeOf(DayChanges, today, lesson);
    if (!change) return {};
    const TDayInfo day = Doc.Day(today);
    return QStringLiteral(". ") + ChangeHint(FromAnsi(GetLesson(Doc.Stored, day.Letter, day.LessonWeekday - 1, lesson)), *change);
}

void TForm1::DayChangesSaved(const TMoment& now) {
    LoadDayChanges();
    ShowDayChanges();
    MarkLesson(now);
    ShowChangesNotice();
}
