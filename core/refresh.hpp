// What one refresh of the window shows, worked out without the window: the settings,
// the language, the data file and the date, read in the window's order, and every text
// and number the window then puts on screen.
#pragma once

#include "calendar.hpp"
#include "day_changes.hpp"
#include "document.hpp"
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

enum class TTimetableOutcome {
    Read,       // the document holds the data file's record
    OpenFailed, // no data file to open: the window asks for a timetable to be typed in
    ReadFailed, // the file opened but could not be read: Error says why
};

struct TRefresh {
    TLanguageResult Language = TLanguageResult::Resolved;
    TWindowTexts Texts; // read only when the language resolved
    bool OwnEditCaptions = false; // the language lacks the edit button's captions: built-in ones stand in
    TTimetableOutcome Timetable = TTimetableOutcome::OpenFailed;
    std::optional<EInOutError> Error; // why the data file could not be read
    // The school year's lines left out, and why it could not be read; the school year
    // itself goes to the document.
    std::vector<TYearProblem> YearProblems;
    std::optional<EIniReadError> YearError;
    TDate Date{};
    TDayInfo Day;
    std::string Title; // the window title
};

// One refresh's reads into document, in order: the settings (written on the first run)
// with the lesson times, the language (each name tried is saved), the texts, the data
// file and the school year. Sets CurrentLanguage and LangFileName. settingsRead, when
// given, runs right after the settings are read, before anything else, as the window's
// parity buttons must. Stops after the language when the language file is bad. Throws
// the INI layer's errors (an unreadable settings or language file).
// With followedSet (the folder of a publication's set in use), the timetable is read from
// there instead of the data file, and so is the school year when the publication has one;
// its lesson times go to the document beside the user's own.
TRefresh PrepareRefresh(TDocument& document, const TDate& date,
                        const std::function<void(const TSettings&)>& settingsRead = {},
                        const std::string& followedSet = {});

// "<program title> - ": how the window's title and the grid's name begin.
std::string TitleStart(const std::string& programTitle);
// "<title> - <day> - <parity word>/<letter> <week word> (c) Pelvanto"; on a break its
// name stands for the day.
std::string WindowTitle(const TWindowTexts& texts, const TDayInfo& day);
