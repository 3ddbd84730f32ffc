/*
 * Works out a day's reminders, event times and current and next lesson from one walk over its
 * timed lessons, ForEachTimedLesson, which asks source.Lesson what runs in each. Lesson times come
 * in minutes and are compared here as seconds since midnight. TReminderLog::Due picks from the
 * list DayReminders makes and keeps the only state, the date and the lessons already announced.
 * NextDayEvent gives the moment at which to look again.
 */
#include "day_events.hpp"

#include "language.hpp"
#include "wordings.hpp"

#include <algorithm>

TDayLesson LessonOn(const TTimetable& table, const TDayChangeMap& changes, const TDate& date,
                    const TTeachingDay& day, int lesson) {
    if (const std::optional<std::string> change = ChangeOf(changes, date, lesson))
        return {*change, change->empty() ? TLessonChange::Cancelled : TLessonChange::Changed};
    return {GetLesson(table, day.Letter, day.Weekday - 1, lesson), TLessonChange::None};
}

std::string ShortClockTime(int minutes) {
    const std::string full = FormatClockTime(minutes);
    return full[0] == '0' ? full.substr(1) : full;
}

namespace {

// LessonOn gives a cancelled lesson an empty text, but source.Lesson may be another function, so
// both are tested.
bool Runs(const TDayLesson& lesson) {
    return !lesson.Text.empty() && lesson.Change != TLessonChange::Cancelled;
}

// Each lesson of the date that has a time, with what runs in it; none without teaching.
template <typename Visit> void ForEachTimedLesson(const TDate& date, const TDaySource& source, Visit visit) {
    // Calling an empty std::function would throw; without a lookup the day simply has no lessons.
    if (!source.Lesson) return;
    const std::optional<TTeachingDay> day = source.Calendar.TeachingDay(date);
    if (!day) return;
    for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
        if (const std::optional<TLessonSpan>& span = source.Times[static_cast<std::size_t>(lesson)])
            visit(*day, lesson, *span, source.Lesson(date, *day, lesson));
}

} // namespace

std::vector<TReminder> DayReminders(const TDate& date, const TDaySource& source) {
    std::vector<TReminder> reminders;
    if (source.LeadMinutes <= 0) return reminders;
    ForEachTimedLesson(date, source, [&](const TTeachingDay& day, int lesson, const TLessonSpan& span,
                                         const TDayLesson& runs) {
        if (!Runs(runs)) return;
        TReminder r;
        r.Lesson = lesson;
        r.Start = span.Start * 60;
        // A lesson at 9:50 starts at 35400; with 10 minutes' lead its reminder falls at 34800,
        // 9:40. One at 0:05 would come to -300 and is held at 0.
        r.At = std::max(0, r.Start - source.LeadMinutes * 60);
        r.Summary = FillIn(LangText(TText::ReminderSummary),
                           {std::to_string(lesson + 1), ShortClockTime(span.Start), runs.Text});
        r.Body = FillIn(LangText(TText::ReminderWeek), {std::string(1, day.Letter)});
        if (runs.Change == TLessonChange::Changed) r.Body += "\n" + LangText(TText::ReminderChanged);
        reminders.push_back(std::move(r));
    });
    return reminders;
}

std::vector<int> DayEventTimes(const TDate& date, const TDaySource& source) {
    std::vector<int> times;
    // Free and cancelled lessons count here too, unlike in DayReminders: their start and end are
    // still moments of the day.
    ForEachTimedLesson(date, source, [&](const TTeachingDay&, int, const TLessonSpan& span, const TDayLesson&) {
        times.push_back(span.Start * 60);
        times.push_back(span.End * 60);
    });
    for (const TReminder& r : DayReminders(date, source)) times.push_back(r.At);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

int NextDayEvent(const TDate& date, int nowSeconds, const TDaySource& source) {
    const std::vector<int> times = DayEventTimes(date, source);
    // Strictly later than now, so a caller woken exactly at an event gets the following one and
    // not the same moment again.
    const auto next = std::upper_bound(times.begin(), times.end(), nowSeconds);
    return next != times.end() ? *next : SecondsPerDay;
}

std::optional<TReminder> TReminderLog::Due(const TDate& date, int nowSeconds, const std::vector<TReminder>& reminders) {
    if (!(date == Date)) {
        Date = date;
        Given = 0;
    }
    const TReminder* due = nullptr;
    // Finds the latest reminder whose time has come and marks those it passes over as given. With
    // reminders at 9:40 and 10:45 and a first call at 10:46, the 9:40 one is marked unsent and the
    // 10:45 one is returned. At equal times the later in the list wins.
    for (const TReminder& r : reminders) {
        if (r.At > nowSeconds) continue;
        if (!due || r.At >= due->At) {
            if (due) Given |= 1u << due->Lesson;
            due = &r;
        } else {
            Given |= 1u << r.Lesson;
        }
    }
    if (!due || (Given & (1u << due->Lesson)) != 0) return std::nullopt;
    // Marked before the start is checked, so a reminder missed once stays given even if the clock
    // is then set back.
    Given |= 1u << due->Lesson;
    if (nowSeconds >= due->Start) return std::nullopt;
    return *due;
}

TLessonsAround LessonsAround(const TDate& date, int nowSeconds, const TDaySource& source) {
    TLessonsAround around;
    ForEachTimedLesson(date, source, [&](const TTeachingDay&, int lesson, const TLessonSpan& span,
                                         const TDayLesson& runs) {
        if (!Runs(runs)) return;
        const TLessonAt at{lesson, runs.Text, span};
        // The end is exclusive: at the very second a lesson ends it is no longer Now. Next is the
        // first match in lesson order, which is the soonest as long as times rise with the lesson
        // number.
        if (nowSeconds >= span.Start * 60 && nowSeconds < span.End * 60) around.Now = at;
        else if (nowSeconds < span.Start * 60 && !around.Next) around.Next = at;
    });
    return around;
}

namespace {

std::string NextPart(const TLessonAt& next) {
    return FillIn(LangText(TText::TrayNext),
                  {std::to_string(next.Lesson + 1), next.Text, ShortClockTime(next.Span.Start)});
}

} // namespace

std::string LessonsAroundText(const TLessonsAround& around) {
    std::string text;
    if (around.Now) text = FillIn(LangText(TText::TrayNow), {std::to_string(around.Now->Lesson + 1), around.Now->Text});
    if (around.Next) text += (text.empty() ? "" : " \xB7 ") + NextPart(*around.Next);
    return text.empty() ? LangText(TText::TrayNoMoreLessons) : text;
}

// During the day's last lesson Next is empty, so this already says that no more lessons follow.
std::string NextLessonText(const TLessonsAround& around) {
    return around.Next ? NextPart(*around.Next) : LangText(TText::TrayNoMoreLessons);
}
