// What happens on one day, worked out for the reminders, the tray and the clock: which
// lessons run, when each is to be announced, and when anything next changes. The
// school's year (which dates teach, with which week's lessons) and the changes made for
// one date come in as lookups, so the same rules serve the program and its tests.
#pragma once

#include "calendar.hpp"
#include "day_changes.hpp"
#include "lesson_times.hpp"
#include "school_calendar.hpp"
#include "timetable.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class TLessonChange { None, Changed, Cancelled };
struct TDayLesson {
    std::string Text; // Windows-1250; empty for a free period
    TLessonChange Change = TLessonChange::None;
    bool operator==(const TDayLesson&) const = default;
};
// A lesson (0..6) as it runs on a date, one-day changes applied.
using TDayLessonOf = std::function<TDayLesson(const TDate&, const TTeachingDay&, int lesson)>;

struct TDaySource {
    TLessonTimes Times;
    int LeadMinutes = 0; // 0: no reminders
    TSchoolCalendar Calendar; // which dates teach, with whose lessons
    TDayLessonOf Lesson;
};

// A lesson as it runs on a date: the timetable's, or the change made for that date.
TDayLesson LessonOn(const TTimetable& table, const TDayChangeMap& changes, const TDate& date,
                    const TTeachingDay& day, int lesson);

constexpr int SecondsPerDay = 24 * 60 * 60;

// "9:50": the hour without a leading zero, as a clock face is read.
std::string ShortClockTime(int minutes);

struct TReminder {
    int Lesson = 0; // 0..6
    int At = 0;     // seconds since midnight when it falls due
    int Start = 0;  // seconds since midnight when its lesson starts: too late from then on
    std::string Summary; // "3. óra 9:50: Fizika", Windows-1250, in the language in use
    std::string Body;    // the week, and whether the lesson is changed today
    bool operator==(const TReminder&) const = default;
};
// One reminder for each lesson of the date with a time and a text that is not
// cancelled, LeadMinutes before it starts (not before the day's midnight); none when
// LeadMinutes is 0 or the date does not teach.
std::vector<TReminder> DayReminders(const TDate& date, const TDaySource& source);

// The moments of the date, in seconds since midnight and in order, when something
// changes: a reminder falls due, a lesson with a time starts or ends. None on a date
// without teaching.
std::vector<int> DayEventTimes(const TDate& date, const TDaySource& source);
// The first of those after nowSeconds; SecondsPerDay (the next midnight) when none is left.
int NextDayEvent(const TDate& date, int nowSeconds, const TDaySource& source);

// Sends each reminder of a day at most once, and none after its lesson has started:
// a wake-up late by a sleep or a set clock skips what it missed.
class TReminderLog {
public:
    // The reminder due now (the latest one whose time has come and whose lesson has not
    // started) unless already given; the earlier ones count as given, they are too old.
    std::optional<TReminder> Due(const TDate& date, int nowSeconds, const std::vector<TReminder>& reminders);

private:
    TDate Date{};
    unsigned Given = 0; // bit per lesson
};

// The lesson going on and the next one to start, each with a text and not cancelled.
struct TLessonAt {
    int Lesson = 0;
    std::string Text;
    TLessonSpan Span;
};
struct TLessonsAround {
    std::optional<TLessonAt> Now, Next;
};
TLessonsAround LessonsAround(const TDate& date, int nowSeconds, const TDaySource& source);
// "Most: 3. Fizika · Következő: 4. Kémia 10:55"; "Ma nincs több óra" when neither.
std::string LessonsAroundText(const TLessonsAround& around);
// "Következő: 4. Kémia 10:55", or "Ma nincs több óra".
std::string NextLessonText(const TLessonsAround& around);
