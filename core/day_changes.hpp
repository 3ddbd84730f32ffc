// Changes for one date: a lesson taught by someone else, moved, or cancelled on that day
// only. They are kept apart from the timetable, in "valtozasok.ini" beside the data file:
//   [2027-01-12]
//   3=Fizika 12
//   5=
// A key that is there replaces that lesson on that date (an empty value: the lesson is
// cancelled); a missing key changes nothing. Texts are Windows-1250 bytes, at most 20.
#pragma once

#include "calendar.hpp"
#include "timetable.hpp"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern const char* const DayChangesName; // "valtozasok.ini"

// Lessons 1..7 at 0..6: none, no change; an empty text, cancelled; else the text taught.
using TDayChange = std::array<std::optional<std::string>, LessonsPerDay>;
using TDayChangeMap = std::map<TDate, TDayChange>;

// A line of the file that is left out, and why.
enum class TChangeFault { NotADate, NotALesson, TooLong, Repeated };
struct TChangeProblem {
    std::string File;
    std::string Where; // "[2027-01-12]", or "[2027-01-12] 9" for a key
    TChangeFault Fault;
};

struct TDayChanges {
    TDayChangeMap Days; // only dates with at least one change
    std::vector<TChangeProblem> Problems;
};

// The changes file of a data file: in the same folder. Empty for an empty data file name.
std::string DayChangesFile(const std::string& dataFileName);

// A missing file has no changes. Sections that are not a date (YYYY-MM-DD), keys that are
// not 1..7, values over 20 characters, and a date or lesson given again are left out and
// named in Problems. Throws EIniReadError when the file exists but cannot be read.
TDayChanges ReadDayChanges(const std::string& file);

// What the change of that lesson on that date is, if any.
std::optional<std::string> ChangeOf(const TDayChangeMap& days, const TDate& date, int lesson);

// Sets one lesson's change on one date (an empty text cancels the lesson; none removes
// the change), on the file as it stands now, so that what another window saved meanwhile
// stays. The text is cut to 20 characters; line breaks become spaces. Changes for dates
// more than 30 days before today go, and so do the lines ReadDayChanges leaves out.
// Written with the safe save; throws EIniFileException (CannotSave or CannotRead).
void SetDayChange(const std::string& file, const TDate& date, int lesson, const std::optional<std::string>& text,
                  const TDate& today);

// Writes these changes as the whole file, with the safe save; throws EIniFileException.
void SaveDayChanges(const std::string& file, const TDayChangeMap& days);

// How long a change is kept after its date.
constexpr int DayChangeKeptDays = 30;

// The problem as the user is told it, in the language in use (Windows-1250).
std::string ProblemText(const TChangeProblem& problem);
