// What one refresh of the window shows, worked out without the window: the settings,
// the language, the data file and the date, read in the window's order, and every text
// and number the window then puts on screen.
#pragma once

#include "calendar.hpp"
#include "day_changes.hpp"
#include "language.hpp"
#include "ini.hpp"
#include "lesson_times.hpp"
#include "school_calendar.hpp"
#include "settings.hpp"
#include "texts.hpp"
#include "timetable.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>

// The texts a refresh puts into the window's captions, by name. Windows-1250 bytes.
class TWindowTexts {
public:
    // Reads every text the refresh shows, once each, in the language in use; the
    // others stay empty.
    static TWindowTexts Read();
    const std::string& operator[](TText id) const { return Texts[static_cast<std::size_t>(id)]; }
    // The edit button's two captions must differ for the user to tell the modes apart: a
    // language without them, or with them alike, gets the built-in pair. True then.
    bool OwnEditCaptions();

private:
    std::array<std::string, static_cast<std::size_t>(TText::CalendarReport) + 1> Texts;
};

// The rule of the settings last read.
TWeekRule WeekRuleInUse();
// The school year the last refresh read; none without one.
const TSchoolYear* SchoolYearInUse();
// The days as the program in use answers them: by the settings' rule and the school year.
TSchoolCalendar CalendarInUse();
TDayInfo DayInUse(const TDate& date); // CalendarInUse().Day(date)
// The folder of the followed publication the last refresh read; empty when it read the
// user's own files.
const std::string& FollowedSetInUse();
// The changes for single dates as the window goes by them: those of the followed
// publication, with the user's own (beside the data file) over them lesson by lesson, so
// that a user who follows a school's timetable still notes changes of their own. Throws
// EIniReadError when a changes file exists but cannot be read.
TDayChangeMap DayChangesInUse();

enum class TTimetableOutcome {
    Read,       // StoredTable holds the data file's record
    OpenFailed, // no data file to open: the window asks for a timetable to be typed in
    ReadFailed, // the file opened but could not be read: Error says why
};

struct TRefresh {
    TSettings Settings;
    TLessonTimes LessonTimes;
    TLanguageResult Language = TLanguageResult::Resolved;
    TWindowTexts Texts; // read only when the language resolved
    bool OwnEditCaptions = false; // the language lacks the edit button's captions: built-in ones stand in
    TTimetableOutcome Timetable = TTimetableOutcome::OpenFailed;
    std::optional<EInOutError> Error; // why the data file could not be read
    // The school year beside the data file: what holds of it, the lines left out, and why
    // it could not be read. Read only when the file exists.
    std::optional<TSchoolYear> SchoolYear;
    std::vector<TYearProblem> YearProblems;
    std::optional<EIniReadError> YearError;
    TDate Date{};
    TDayInfo Day;
    std::string Title; // the window title
};

// One refresh's reads, in order: the settings (written on the first run) with the lesson
// times, the language (each name tried is saved), the texts, the data file into
// StoredTable. Sets DataFileName, EvenWeekIsB, MondayWeeks, CurrentLanguage and
// LangFileName. settingsRead, when given, runs right after the settings are read, before
// anything else, as the window's parity buttons must. Stops after the language when the
// language file is bad. Throws the INI layer's errors (an unreadable settings or
// language file).
// With followedSet (the folder of a publication's set in use), the timetable is read from
// there instead of the data file, and so is the school year when the publication has one.
TRefresh PrepareRefresh(const TDate& date, const std::function<void(const TSettings&)>& settingsRead = {},
                        const std::string& followedSet = {});

// "<program title> - ": how the window's title and the grid's name begin.
std::string TitleStart(const std::string& programTitle);
// "<title> - <day> - <parity word>/<letter> <week word> (c) Pelvanto"; on a break its
// name stands for the day.
std::string WindowTitle(const TWindowTexts& texts, const TDayInfo& day);
