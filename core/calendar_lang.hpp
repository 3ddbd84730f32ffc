// Calendar routines, the week-letter rule, and the language texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "texts.hpp"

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
std::uint8_t CurrentWeekNumber();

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

// Language texts.
extern std::string LangFileName;    // empty until the first refresh sets it
extern std::string CurrentLanguage; // "Default" until the settings are read

std::string LangKey(TextId id); // "00013" for 13
// The text in the language in use; empty when missing, or while LangFileName is empty.
// A text that language files written before it existed lack has a built-in wording,
// English when the language in use is "English", else Hungarian.
std::string LangText(TText id);
// The built-in wording of a text in the language in use, for when the language file
// cannot give it; empty for texts without one.
std::string BuiltInText(TText id);
// The text with %1 .. %9 replaced by the arguments, in one pass: an argument's own "%1"
// stays as it is.
std::string FillIn(const std::string& text, const std::vector<std::string>& args);

enum class TLanguageResult { Resolved, BadLanguageFile };
// Leaves in CurrentLanguage a section that exists, saving each name tried.
TLanguageResult ResolveLanguage();
// "Hibás a nyelvi fájl! - Bad language file!" in Windows-1250.
extern const char* const BadLanguageFileText;
