/*
 * Works out week numbers and letters, holds the replaceable clocks and finds the program's
 * wordings. LangText looks in the section CurrentLanguage of the file LangFileName and, for the
 * later texts, falls back on the built-in table; FillIn puts values into the %1 places of a
 * wording. ResolveLanguage settles on a language the file has a section for, so LangFileName must
 * be set before it runs, and it may change CurrentLanguage for the lookups that follow.
 */
#include "calendar_lang.hpp"

#include "ini.hpp"
#include "settings.hpp"

#include <algorithm>
#include <ctime>
#include <set>
#include <stdexcept>

bool YearIsLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int MonthLength(int year, int month) {
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) throw std::out_of_range("Range check error");
    return month == 2 && YearIsLeap(year) ? 29 : lengths[month - 1];
}

// The first week has only six days: 6 January gives 6 / 7 + 1 = 1, 7 January gives 2, and 31
// December gives 53.
int WeekNumber(const TDate& date) {
    int dayOfYear = date.Day;
    for (int m = 1; m < date.Month; ++m) dayOfYear += MonthLength(date.Year, m);
    return dayOfYear / 7 + 1;
}

int IsoWeekday(const TDate& date) {
    // Sakamoto's method: 0 = Sunday.
    static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day takes effect from March on.
    // For 12 January 2027, y is 2026 and the sum 2026 + 506 - 20 + 5 + 0 + 12 = 2529, whose
    // remainder 2 is Tuesday. The month must be 1..12, as it indexes offsets.
    int y = date.Year - (date.Month < 3 ? 1 : 0);
    int w = (y + y / 4 - y / 100 + y / 400 + offsets[date.Month - 1] + date.Day) % 7;
    return w == 0 ? 7 : w;
}

namespace {

// Days from 1 March of year 0 of the proleptic Gregorian calendar: with the leap day at
// the end of its year, a year's length never depends on where in it the date falls.
long DayCount(const TDate& date) {
    const long y = date.Year - (date.Month < 3 ? 1 : 0);
    const long m = (date.Month + 9) % 12; // March = 0
    // (153 * m + 2) / 5 is the number of days from 1 March to the start of month m: 31 for April
    // (m = 1), 61 for May (m = 2).
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + date.Day - 1;
}

} // namespace

int MondayWeekNumber(const TDate& date) {
    // 31 December 2000 gives -1 here, and (-1 - 6) / 7 + 1 = 0. C++ division rounds towards zero,
    // so a plain -1 / 7 + 1 would put that Sunday in week 1.
    const long days = DayCount(date) - DayCount({2001, 1, 1});
    // Rounded down, so that weeks before the first count on downwards.
    return static_cast<int>((days >= 0 ? days / 7 : (days - 6) / 7) + 1);
}

// The test is != 0 and not == 1 because a negative odd number leaves -1, and MondayWeekNumber can
// go below zero. With evenWeekIsB, week 3 gives 'A' and week 4 'B'; without it they change places.
char WeekLetter(int weekNumber, bool evenWeekIsB) { return ((weekNumber % 2 != 0) == evenWeekIsB) ? 'A' : 'B'; }

namespace {

TDate SystemToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TClock Clock = SystemToday;

TTimeOfDay SystemNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)}; // not the leap second
}

// The time of day has a clock of its own: setting the date's clock leaves this one as it is, so a
// fixed day and time need both SetClock and SetTimeClock.
TTimeClock TimeClock = SystemNow;

} // namespace

// An empty function brings the system clock back. Stored as it is, it would make Today throw
// std::bad_function_call.
void SetClock(TClock clock) { Clock = clock ? std::move(clock) : TClock(SystemToday); }
TDate Today() { return Clock(); }
void SetTimeClock(TTimeClock clock) { TimeClock = clock ? std::move(clock) : TTimeClock(SystemNow); }
TTimeOfDay Now() { return TimeClock(); }
std::uint8_t CurrentWeekNumber() { return static_cast<std::uint8_t>(WeekNumber(Today())); }

std::string LangFileName;
std::string CurrentLanguage = "Default";
const char* const BadLanguageFileText = "Hib\xE1s a nyelvi f\xE1jl! - Bad language file!";

// Pads to five digits, so 3 becomes "00003"; longer numbers stay whole. ListEntries accepts only
// keys in this form.
std::string LangKey(TextId id) {
    std::string key = std::to_string(id);
    if (key.size() < 5) key.insert(0, 5 - key.size(), '0');
    return key;
}

namespace {

// No file name, a missing entry and an empty entry all give an empty text, so callers cannot tell
// them apart.
std::string ReadText(const std::string& section, TextId id) {
    if (LangFileName.empty()) return {};
    return TIniFile(LangFileName).ReadString(section, LangKey(id), "");
}

// Built-in wordings (Windows-1250): of the texts added after the first language files,
// and of the close question, which must be asked even when the language file is gone.
struct TBuiltIn {
    TText Id;
    const char* Hungarian;
    const char* English;
};
// Both wordings of an entry must use the same %1, %2 numbers, as they are filled from one list of
// arguments; their order may differ. Some literals are split after an escape, as in "kezd\xF5"
// "dik", because \x takes in every hexadecimal digit that follows: unsplit, the d would become
// part of the character's code.
constexpr TBuiltIn BuiltInTexts[] = {
    {TText::CloseQuestion,
     "Szerkeszt\xE9s k\xF6zben l\xE9psz ki. A nem mentett v\xE1ltoz\xE1sok elvesznek. Kil\xE9psz?",
     "You are still editing. Unsaved changes will be lost. Exit anyway?"},
    {TText::PrintCaption, "Nyomtat\xE1s...", "Print..."},
    {TText::PdfCaption, "Ment\xE9s PDF-be...", "Save as PDF..."},
    {TText::MondayWeeksItem,
     "A h\xE9t h\xE9tf\xF5n kezd\xF5"
     "dik",
     "Weeks begin on Monday"},
    {TText::OverwriteQuestion,
     "Az \xF3rarendf\xE1jlt egy m\xE1sik program megv\xE1ltoztatta, mi\xF3ta szerkeszteni kezdt\xE9l. Fel\xFCl\xEDrod?",
     "Another program has changed the timetable file since you began editing. Overwrite it?"},
    {TText::RestoreQuestion,
     "Egy f\xE9lbeszakadt szerkeszt\xE9s nem mentett v\xE1ltoz\xE1sai megmaradtak. Vissza\xE1ll\xEDtod \xF5ket? A Nem "
     "t\xF6rli \xF5ket.",
     "Unsaved changes of an interrupted edit were kept. Restore them? No deletes them."},
    {TText::InformationTitle,
     "Inform\xE1"
     "ci\xF3",
     "Information"},
    {TText::ConfirmTitle, "Meger\xF5s\xEDt\xE9s", "Confirm"},
    {TText::ErrorTitle, "Hiba", "Error"},
    {TText::NoDataFileName, "Nincs hov\xE1 menteni az \xF3rarendet: a DBFN be\xE1ll\xEDt\xE1s \xFCres",
     "No timetable file to save to: the setting DBFN is empty"},
    {TText::CannotSave, "Nem siker\xFClt menteni: %1 (%2)", "Cannot save %1: %2"},
    {TText::CannotRead, "Nem siker\xFClt beolvasni: %1 (%2)", "Cannot read %1: %2"},
    {TText::NoPrinter, "Nincs be\xE1ll\xEDtott nyomtat\xF3. Haszn\xE1ld helyette ezt: \"%1\".",
     "No printer is set up. Use \"%1\" instead."},
    {TText::CannotPrint, "Nem siker\xFClt nyomtatni: %1", "Cannot print to %1"},
    {TText::PasteReport,
     "Beilleszt\xE9s: %1 sz\xF6veg 20 karakterre r\xF6vid\xFClt, %2 sz\xF6veg kimaradt, mert nem f\xE9rt el az "
     "\xF3rarendben.",
     "Paste: %1 text(s) cut to 20 characters, %2 text(s) left out because they did not fit in the timetable."},
    {TText::GridKeys,
     "Tab: a k\xF6vetkez\xF5 cella, Ctrl+Tab: kil\xE9p\xE9s a t\xE1"
     "bl\xE1zatb\xF3l. Ctrl+C vagy Ctrl+Insert: a kijel\xF6lt cell\xE1k m\xE1sol\xE1sa. Szerkeszt\xE9skor Ctrl+V vagy "
     "Shift+Insert: beilleszt\xE9s, Delete: a kijel\xF6lt cell\xE1k t\xF6rl\xE9se, Ctrl+X: kiv\xE1g\xE1s, Ctrl+Z: "
     "visszavon\xE1s, Ctrl+Shift+Z vagy Ctrl+Y: m\xE9gis. Ctrl+Shift \xE9s egy ny\xEDl: az aktu\xE1lis cella "
     "sor\xE1nak vagy oszlop\xE1nak \xE1thelyez\xE9se.",
     "Tab moves to the next cell, Ctrl+Tab leaves the table. Ctrl+C or Ctrl+Insert copies the selected cells. In edit "
     "mode Ctrl+V or Shift+Insert pastes, Delete clears the selected cells, Ctrl+X cuts them, Ctrl+Z undoes, "
     "Ctrl+Shift+Z or Ctrl+Y redoes. Ctrl+Shift and an arrow key move the row or column of the current cell."},
    {TText::TimesCaption, "Csenget\xE9si rend...", "Lesson times..."},
    {TText::LessonStart, "%1. \xF3ra kezdete", "Start of lesson %1"},
    {TText::LessonEnd, "%1. \xF3ra v\xE9ge", "End of lesson %1"},
    {TText::TimesNotATime,
     "%1. \xF3ra: \xEDrd be a kezdet\xE9t \xE9s a v\xE9g\xE9t \xF3ra:perc alakban (p\xE9ld\xE1ul 08:00 \xE9s 08:45), "
     "vagy hagyd \xFCresen mindkett\xF5t!",
     "Lesson %1: type its start and its end as hours:minutes (for example 08:00 and 08:45), or leave both empty."},
    {TText::TimesOutOfOrder,
     "%1. \xF3ra: a v\xE9ge legyen k\xE9s\xF5"
     "bbi a kezdet\xE9n\xE9l, \xE9s ne kezd\xF5"
     "dj\xF6n az el\xF5z\xF5 \xF3ra v\xE9ge el\xF5tt!",
     "Lesson %1: it must end after it starts, and may not start before the lesson before it ends."},
    {TText::LessonNow, "Most: %1. \xF3ra, %2", "Now: lesson %1, %2"},
    {TText::LessonNext, "K\xF6vetkezik: %1. \xF3ra, %2", "Next: lesson %1, %2"},
    {TText::CalendarCaption, "Export\xE1l\xE1s napt\xE1rba...", "Export to calendar..."},
    {TText::CalendarLastDay, "Az export\xE1l\xE1s utols\xF3 napja:", "Last day to export:"},
    {TText::CalendarReport, "Napt\xE1rba ker\xFClt \xF3r\xE1k: %1. Kimaradt \xF3r\xE1k, mert nincs idej\xFCk: %2.",
     "Lessons exported: %1. Lessons left out because they have no time: %2."},
    {TText::ShortDataFile, "Nem siker\xFClt beolvasni: %1 (r\xF6videbb egy \xF3rarendn\xE9l, 1680 b\xE1jtn\xE1l)",
     "Cannot read %1: it is shorter than a timetable (1680 bytes)"},
    {TText::UnknownError, "Ismeretlen hiba", "Unknown error"},
    {TText::CopyWeekHint, "\"%1\" h\xE9t \xE1tm\xE1sol\xE1sa \"%2\" h\xE9t hely\xE9re",
     "Copy week \"%1\" over week \"%2\""},
    {TText::TodayColumn, "%1 (ma)", "%1 (today)"},
    {TText::PrintUnavailable, "A nyomtat\xE1s nem \xE9rhet\xF5 el: %1", "Printing is not available: %1"},
    {TText::ReminderSummary, "%1. \xF3ra %2: %3", "Lesson %1 at %2: %3"},
    {TText::ReminderWeek, "%1 h\xE9t", "Week %1"},
    {TText::ReminderChanged, "Ez az \xF3ra ma megv\xE1ltozott.", "This lesson is changed today."},
    {TText::TrayNow, "Most: %1. %2", "Now: %1. %2"},
    {TText::TrayNext, "K\xF6vetkez\xF5: %1. %2 %3", "Next: %1. %2 %3"},
    {TText::TrayNoMoreLessons, "Ma nincs t\xF6" "bb \xF3ra", "No more lessons today"},
    {TText::TrayShowWindow, "\xD3rarend megjelen\xEDt\xE9se", "Show the timetable"},
    {TText::StartAtLogin, "Ind\xEDt\xE1s bejelentkez\xE9skor", "Start at login"},
    {TText::ReminderLead, "Eml\xE9keztet\xF5 az \xF3ra el\xF5tt (perc, 0: nincs):", "Reminder before each lesson (minutes, 0: none):"},
};

const TBuiltIn* FindBuiltIn(TText id) {
    for (const TBuiltIn& b : BuiltInTexts)
        if (b.Id == id) return &b;
    return nullptr;
}

} // namespace

// Any language other than English gets the Hungarian wording, and a text without a table entry
// comes back empty.
std::string BuiltInText(TText id) {
    const TBuiltIn* b = FindBuiltIn(id);
    return b ? CurrentLanguage == "English" ? b->English : b->Hungarian : "";
}

// The text is gone through once and arguments are appended unread, so a "%2" inside a file name
// given as %1 stays as it is.
std::string FillIn(const std::string& text, const std::vector<std::string>& args) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character below '0' wraps round to a huge number and fails n <= 9. A place without an
        // argument, such as "%3" with two arguments, is copied unchanged, as is a '%' at the end.
        const std::size_t n = i + 1 < text.size() ? std::size_t(text[i + 1] - '0') : 0;
        if (text[i] == '%' && n >= 1 && n <= 9 && n <= args.size()) {
            result += args[n - 1];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

namespace {

// The exception's what() is in English whatever CurrentLanguage is; Text and Args are kept beside
// it, so the message can be worded again in the user's language.
std::string EnglishWording(TText text, const std::vector<std::string>& args) {
    const TBuiltIn* b = FindBuiltIn(text);
    return FillIn(b ? b->English : "", args);
}

} // namespace

// The base class is built before the members, so EnglishWording still sees the full list; only
// then is args moved into Args.
EWordedError::EWordedError(TText text, std::vector<std::string> args)
    : std::runtime_error(EnglishWording(text, args)), Text(text), Args(std::move(args)) {}

// An id up to WeekWord gets no fallback here, even if the table has a wording for it; BuiltInText
// gives that one.
std::string LangText(TText id) {
    std::string text = ReadText(CurrentLanguage, static_cast<TextId>(id));
    // A missing text of the first language files stays empty, as those files expect.
    return text.empty() && id > TText::WeekWord ? BuiltInText(id) : text;
}

namespace {

// The numbers of the language list's entries, as LangText finds them ("00003", not "3").
std::set<TextId> ListEntries(const TIniFile& langFile) {
    constexpr TextId MaxEntries = 100000; // however the file is made, the scan ends
    std::set<TextId> entries;
    for (const std::string& key : langFile.ReadSection("Languages")) {
        // Digits only, and six at most, so std::stoi can neither throw nor overflow on a key from
        // the file.
        if (key.empty() || key.size() > 6 || key.find_first_not_of("0123456789") != std::string::npos) continue;
        const TextId n = std::stoi(key);
        // Turning the number back into a key drops other spellings: "3" and "000003" both read as
        // 3, but LangKey(3) is "00003".
        if (n < MaxEntries && LangKey(n) == key) entries.insert(n);
    }
    return entries;
}

} // namespace

TLanguageResult ResolveLanguage() {
    const TIniFile langFile(LangFileName);
    if (langFile.SectionExists(CurrentLanguage)) return TLanguageResult::Resolved;
    const std::set<TextId> entries = ListEntries(langFile);
    // The list ends at "-"; an empty or missing entry is tried (and saved) like any
    // other. Past the last entry the file holds, there is nothing more to find.
    for (TextId i = 0; !langFile.SectionExists(CurrentLanguage);) {
        // Emptiness is tested first, as an empty set has no last entry to read. On this return
        // CurrentLanguage still holds the last name tried.
        if (entries.empty() || i > *entries.rbegin()) return TLanguageResult::BadLanguageFile;
        CurrentLanguage = "Languages";
        CurrentLanguage = ReadText(CurrentLanguage, i);
        if (CurrentLanguage == "-") return TLanguageResult::BadLanguageFile;
        SaveLanguage(CurrentLanguage);
        // Every missing entry up to the next one reads as this one did: skip to it.
        const auto next = entries.upper_bound(i);
        // With entries 0 and 5, i goes 0, 1, 5, 6: entry 0 is held, so 1 is tried as the first of
        // the gap, 2 to 4 are skipped, and 6 is past the end. Going straight from 0 to 5 would
        // leave the missing entry untried.
        i = entries.contains(i) || next == entries.end() ? i + 1 : *next;
    }
    return TLanguageResult::Resolved;
}
