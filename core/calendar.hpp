// Calendar routines, the week-letter rule, and the program's clock.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A day of the proleptic Gregorian calendar, ordered as the calendar is (<string> brings
// <compare>; naming it here would trip Qt's moc, which cannot read <concepts>).
struct TDate {
    int Year;
    int Month; // 1..12
    int Day;   // 1..31
    auto operator<=>(const TDate&) const = default;
};

// "2027-01-12" exactly; nullopt for anything else, or a day the month lacks.
std::optional<TDate> ParseIsoDate(std::string_view text);
std::string FormatIsoDate(const TDate& date);

bool YearIsLeap(int year);
// Throws std::out_of_range for a month outside 1..12.
int MonthLength(int year, int month);
// Days since 1 January 1970 (negative before), and back.
long DayNumber(const TDate& date);
TDate DateOfDayNumber(long days);
TDate AddDays(const TDate& date, long days);
TDate MondayOf(const TDate& date);
// The school's own week number: day of the year div 7 + 1 (not the ISO week).
int WeekNumber(const TDate& date);
// Monday = 1 .. Sunday = 7.
int IsoWeekday(const TDate& date);
// The ISO 8601 week number, 1..53, that wall calendars print.
int IsoWeekNumber(const TDate& date);
// Weeks that begin on Monday: whole weeks counted from Monday 1 January 2001, week 1,
// so the number changes every Monday and goes on across New Year (0 and below before).
int MondayWeekNumber(const TDate& date);
// 'A' exactly when (week is odd) == evenWeekIsB.
char WeekLetter(int weekNumber, bool evenWeekIsB);

struct TTimeOfDay {
    int Hour = 0;                                                      // 0..23
    int Minute = 0;                                                    // 0..59
    int Second = 0;                                                    // 0..59
    int Seconds() const { return (Hour * 60 + Minute) * 60 + Second; } // since midnight
    bool operator==(const TTimeOfDay&) const = default;
};

// The date and the time of day of one reading of the clock: what is worked out from both
// must take them together, or a reading either side of midnight pairs a day with a time
// of another.
struct TMoment {
    TDate Date;
    TTimeOfDay Time;
};

// The program's clock, handed to each part that needs the time: a pass (a refresh, a
// wake-up, a save, an export) reads it once and passes the moment down, so that all it
// works out belongs to one moment. Tests hand in clocks of their own.
using TClock = std::function<TMoment()>;
// The system's local time: the one place the program reads the time of day.
TMoment SystemNow();
// The system's real-time clock, for timers that wake by it.
timespec SystemRealTime();
// The seconds since 1970 of a local date and time of day, as the C library places it
// across a change to or from summer time; secondsOfDay 86400 is the next day's midnight.
std::time_t LocalSeconds(const TDate& date, int secondsOfDay);
inline std::time_t LocalSeconds(const TMoment& moment) { return LocalSeconds(moment.Date, moment.Time.Seconds()); }
