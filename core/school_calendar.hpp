// The school's days: for any date, whether lessons run, whose, under which letter, and
// which week the window shows. Every part of the program that needs a date's answer asks
// this one model, so the window, the marker, the reminders, the calendar files and the
// printed pages can never disagree.
#pragma once

#include "calendar.hpp"
#include "school_year.hpp"
#include "texts.hpp"

#include <optional>
#include <string>
#include <vector>

// How dates are turned into A and B weeks when no school year says.
struct TWeekRule {
    bool EvenWeekIsB = true;
    bool MondayWeeks = false; // weeks that begin on Monday, instead of the day-of-year count
};

// The week and weekday whose lessons a date runs: Weekday 1 (Monday) .. 5.
struct TTeachingDay {
    char Letter = 'A';
    int Weekday = 1;
    bool operator==(const TTeachingDay&) const = default;
};

struct TTeachingDate {
    TDate Date{};
    TTeachingDay Day;
    bool operator==(const TTeachingDate&) const = default;
};

// What the program shows and does on one date.
struct TDayInfo {
    TDate Date{};
    int Weekday = 1;        // of Date: Monday = 1 .. Sunday = 7
    bool SchoolDay = false; // lessons run on this date
    bool MakeUpDay = false; // a day that runs as another weekday
    std::string BreakName;  // the break or day without teaching it falls in (Windows-1250), else empty
    int LessonWeekday = 0;  // 1..5: whose lessons run (a make-up day: the weekday it runs as); 0 when none
    char Letter = 'A';      // the letter of the lessons that run; on other days, of the week shown
    TDate ShownMonday{};    // Monday of the week the window shows on that date
    int IsoWeek = 0;        // ISO 8601 week number of the week shown
    int RuleWeek = 0;       // the week shown by the settings' own count; 0 under a school year
    TText ParityWord{};     // the title's word for the shown week's parity
};

// Every week of the year, as a school pins it on the wall.
struct TYearWeek {
    TDate Monday{};
    int IsoWeek = 0;
    char Letter = 0;                 // 0: a week without a school day that takes no letter
    int SchoolDays = 0;              // make-up days included
    std::vector<std::string> Breaks; // the breaks and days without teaching that touch it
    std::vector<TMakeUpDay> MakeUpDays;
};

class TSchoolCalendar {
public:
    TSchoolCalendar() = default; // the default rule, no school year
    explicit TSchoolCalendar(const TWeekRule& rule, std::optional<TSchoolYear> year = std::nullopt);

    const TWeekRule& Rule() const { return WeekRule; }
    const TSchoolYear* Year() const { return SchoolYear ? &*SchoolYear : nullptr; }

    // Without a school year the settings' rule alone: the day-of-year count, or weeks that
    // begin on Monday, whose Saturday and Sunday show the coming week; the parity word
    // follows the rule's own week number under the day-of-year count (as files of the
    // older program expect) and the ISO week number otherwise, as wall calendars print it.
    // With one, weeks begin on Monday and the year's letters hold; breaks and weekends show
    // the week of the next school day; before the first day the year's first week shows,
    // and after the last day weeks go on from the settings' parity, beginning on Monday.
    TDayInfo Day(const TDate& date) const;
    // None on a date without lessons: a weekend, a holiday, a break.
    std::optional<TTeachingDay> TeachingDay(const TDate& date) const;
    // The dates of first..last (both included) that teach, in order.
    std::vector<TTeachingDate> TeachingDays(const TDate& first, const TDate& last) const;
    // The first count dates from `from` on (itself included) that teach that day's
    // lessons, looking a year ahead at most: the dates a change of that cell can be made for.
    std::vector<TDate> DatesTeaching(const TDate& from, const TTeachingDay& day, int count) const;
    // The school year's weeks; none without a year.
    std::vector<TYearWeek> YearWeeks() const;

private:
    TWeekRule WeekRule;
    std::optional<TSchoolYear> SchoolYear;
    std::vector<char> Letters; // of each week of the year, from the first day's on
};
