// Calendar routines, the week-letter rule, and the program's clock.
#pragma once

#include <functional>

struct TDate {
    int Year;
    int Month; // 1..12
    int Day;   // 1..31
    bool operator==(const TDate&) const = default;
};

bool YearIsLeap(int year);
// Throws std::out_of_range for a month outside 1..12.
int MonthLength(int year, int month);
// The school's own week number: day of the year div 7 + 1 (not the ISO week).
int WeekNumber(const TDate& date);
// Monday = 1 .. Sunday = 7.
int IsoWeekday(const TDate& date);
// Weeks that begin on Monday: whole weeks counted from Monday 1 January 2001, week 1,
// so the number changes every Monday and goes on across New Year (0 and below before).
int MondayWeekNumber(const TDate& date);
// 'A' exactly when (week is odd) == evenWeekIsB.
char WeekLetter(int weekNumber, bool evenWeekIsB);

// The one clock of the program. Tests set it; by default it is the local date.
using TClock = std::function<TDate()>;
void SetClock(TClock clock); // an empty clock restores the system's
TDate Today();

// The time of day, beside the date, with its own clock for tests.
struct TTimeOfDay {
    int Hour = 0;                                                      // 0..23
    int Minute = 0;                                                    // 0..59
    int Second = 0;                                                    // 0..59
    int Seconds() const { return (Hour * 60 + Minute) * 60 + Second; } // since midnight
};
using TTimeClock = std::function<TTimeOfDay()>;
void SetTimeClock(TTimeClock clock); // an empty clock restores the system's
TTimeOfDay Now();
