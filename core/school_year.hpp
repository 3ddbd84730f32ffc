// The school's own year: its first and last day, its breaks and days without teaching,
// its make-up days and the letters of its weeks, as the school's yearly plan sets them.
// Kept in "tanev.ini" beside the timetable, so a copied or shared folder carries it.
// Every date of the program is answered by TSchoolCalendar, with or without such a year.
#pragma once

#include "calendar.hpp"
#include "texts.hpp"

#include <optional>
#include <string>
#include <vector>

// "2026-09-01" and the Hungarian "2026.09.01." ("2026. 09. 01." too); blanks around it
// allowed. Only real dates of the years 1601..9999.
std::optional<TDate> ParseDate(std::string_view text);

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
// The break or day without teaching a date falls in; none outside every break.
const TSchoolBreak* BreakOn(const TSchoolYear& year, const TDate& date);
// The break's name as the window and the page show it. A holiday that comes twice a year
// under one name is kept as "<name> <its first day>" (a key is unique); it shows as <name>.
std::string ShownBreakName(const TSchoolBreak& b);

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
