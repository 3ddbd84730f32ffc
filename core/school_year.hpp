// The school's own year: its first and last day, its breaks and days without teaching,
// its make-up days and the letters of its weeks, as the school's yearly plan sets them.
// Kept in "tanev.ini" beside the timetable, so a copied or shared folder carries it.
// Every date of the program is answered by DayInfo, with or without such a year.
#pragma once

#include "calendar.hpp"
#include "texts.hpp"

#include <optional>
#include <string>
#include <vector>

// How dates are turned into A and B weeks when no school year says.
struct TWeekRule {
    bool EvenWeekIsB = true;
    bool MondayWeeks = false; // weeks that begin on Monday, instead of the day-of-year count
};

bool operator<(const TDate& a, const TDate& b);
inline bool operator<=(const TDate& a, const TDate& b) { return !(b < a); }
TDate MondayOf(const TDate& date);
// The ISO 8601 week number, 1..53, that wall calendars print.
int IsoWeekNumber(const TDate& date);

// "2026-09-01" and the Hungarian "2026.09.01." ("2026. 09. 01." too); blanks around it
// allowed. Only real dates of the years 1601..9999.
std::optional<TDate> ParseDate(std::string_view text);
std::string FormatDate(const TDate& date); // "2026-09-01"

struct TDateSpan {
    TDate First{}, Last{}; // both included
    bool operator==(const TDateSpan&) const = default;
};
// A date, or two joined by "..": "2026-12-21..2027-01-03", "2026.12.21...2027.01.03.".
std::optional<TDateSpan> ParseDateSpan(std::string_view text);
std::string FormatDateSpan(const TDateSpan& span); // one date when the span is one day

enum class TBreakRule {
    GoOn, // "tovább": the letters alternate through breaks too
    Hold, // "áll": a week without a school day takes no letter
};

struct TSchoolBreak {
    std::string Name; // Windows-1250, the key of its line
    TDateSpan Days;
    bool operator==(const TSchoolBreak&) const = default;
};

struct TMakeUpDay {
    TDate Date{};
    int Weekday = 1;  // 1..5: the weekday whose lessons run
    char Letter = 0;  // 'A', 'B', or 0: the letter of its own week
    bool operator==(const TMakeUpDay&) const = default;
};

struct TWeekLetter {
    TDate Monday{};
    char Letter = 'A';
    bool operator==(const TWeekLetter&) const = default;
};

struct TSchoolYear {
    TDate FirstDay{}, LastDay{};
    char FirstLetter = 'A'; // of the week that holds the first day
    TBreakRule Breaks = TBreakRule::GoOn;
    std::vector<TSchoolBreak> BreakDays;
    std::vector<TMakeUpDay> MakeUpDays;
    std::vector<TWeekLetter> WeekLetters; // the alternation goes on from each
    bool operator==(const TSchoolYear&) const = default;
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

// Without a school year the settings' rule alone: the day-of-year count, or weeks that
// begin on Monday, whose Saturday and Sunday show the coming week; the parity word
// follows the rule's own week number under the day-of-year count (as files of the older
// program expect) and the ISO week number otherwise. With one, weeks begin on Monday and
// the year's letters hold; breaks and weekends show the week of the next school day;
// before the first day the year's first week shows, and after the last day weeks go on
// from the settings' parity, beginning on Monday.
TDayInfo DayInfo(const TDate& date, const TWeekRule& rule, const TSchoolYear* year);

// Every week of the year, as a school pins it on the wall.
struct TYearWeek {
    TDate Monday{};
    int IsoWeek = 0;
    char Letter = 0;                // 0: a week without a school day that takes no letter
    int SchoolDays = 0;             // make-up days included
    std::vector<std::string> Breaks; // the breaks and days without teaching that touch it
    std::vector<TMakeUpDay> MakeUpDays;
};
std::vector<TYearWeek> YearWeeks(const TSchoolYear& year);

// What is wrong with one line of the file, or one row of the dialog.
enum class TYearFault {
    NotADate,       // a date, or the value of a date, that is not one
    MissingDay,     // the year lacks its first or last day: no school year
    LastBeforeFirst, // or longer than a year: no school year
    NotALetter,     // the first week's letter or a week's letter is not A or B
    NotARule,       // "Szünetben" is neither "tovább" nor "áll"
    OutsideYear,    // a date outside the year
    Overlap,        // a break overlaps another (Other names it), or a make-up day falls in one
    NotAWeekday,    // a make-up day's value is not 1..5 with an optional A or B
    NotAMonday,     // a week's letter keyed by a date that is not a Monday
    Twice,          // the same date or name given twice
    NoName,         // a break without a name
};

struct TYearProblem {
    std::string Section; // Windows-1250, as in the file
    std::string Key;     // the line's key as written (a row of the dialog: its name or date)
    int Row = -1;        // 0..: the row within its section's list
    TYearFault Fault = TYearFault::NotADate;
    std::string Other;   // the break it overlaps
};

// Keeps what holds and names the rest: the entries in the wrong are taken out of the
// year, in file order, each checked against the ones before it. A year that lacks its
// first or last day, or whose last day comes before its first or more than a year after,
// gives none.
std::optional<TSchoolYear> CheckSchoolYear(TSchoolYear year, std::vector<TYearProblem>& problems);

extern const char* const SchoolYearFileName; // "tanev.ini"
// The school-year file beside the data file; empty when there is no data file path.
std::string SchoolYearPath(const std::string& dataFileName);

struct TSchoolYearRead {
    bool Exists = false;
    std::optional<TSchoolYear> Year; // what holds of it
    std::vector<TYearProblem> Problems;
};
// Reads the file only when it exists (one stat otherwise). Throws the INI layer's
// EIniReadError when it exists but cannot be read.
TSchoolYearRead ReadSchoolYear(const std::string& path);
// The whole file, Windows-1250 with CRLF line ends, as WriteSchoolYear writes it.
std::string SchoolYearText(const TSchoolYear& year);
// Replaces the file as every save does; throws EIniFileException when it cannot.
void WriteSchoolYear(const std::string& path, const TSchoolYear& year);
// Sets one week's letter, keeping every other line of the file as it is.
void WriteWeekLetter(const std::string& path, const TDate& monday, char letter);

// The all-day events of an iCalendar file (RFC 5545), as a public-holiday calendar or a
// school's published calendar holds its days off: DTSTART as a date, DTEND the day after
// the last (or none: one day). Names are the events' summaries, unescaped, in UTF-8. Timed
// events and repeating rules are left out; a damaged file gives what could be read.
struct TAllDayEvent {
    std::string Summary; // UTF-8
    TDateSpan Days;
};
std::vector<TAllDayEvent> AllDayEvents(std::string_view ics);

// Section and key names in Windows-1250.
extern const char* const YearSection;     // "Tanév"
extern const char* const KeyFirstDay;     // "Első nap"
extern const char* const KeyLastDay;      // "Utolsó nap"
extern const char* const KeyFirstLetter;  // "Első hét"
extern const char* const KeyBreakRule;    // "Szünetben"
extern const char* const BreaksSection;   // "Szünetek"
extern const char* const MakeUpSection;   // "Munkanapok"
extern const char* const WeeksSection;    // "Hetek"
extern const char* const RuleGoOn;        // "tovább"
extern const char* const RuleHold;        // "áll"
