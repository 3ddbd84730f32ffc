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

int WeekNumber(const TDate& date) {
    int dayOfYear = date.Day;
    for (int m = 1; m < date.Month; ++m) dayOfYear += MonthLength(date.Year, m);
    return dayOfYear / 7 + 1;
}

int IsoWeekday(const TDate& date) {
    // Sakamoto's method: 0 = Sunday.
    static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = date.Year - (date.Month < 3 ? 1 : 0);
    int w = (y + y / 4 - y / 100 + y / 400 + offsets[date.Month - 1] + date.Day) % 7;
    return w == 0 ? 7 : w;
}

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

TTimeClock TimeClock = SystemNow;

} // namespace

void SetClock(TClock clock) { Clock = clock ? std::move(clock) : TClock(SystemToday); }
TDate Today() { return Clock(); }
void SetTimeClock(TTimeClock clock) { TimeClock = clock ? std::move(clock) : TTimeClock(SystemNow); }
TTimeOfDay Now() { return TimeClock(); }
std::uint8_t CurrentWeekNumber() { return static_cast<std::uint8_t>(WeekNumber(Today())); }

std::string LangFileName;
std::string CurrentLanguage = "Default";
const char* const BadLanguageFileText = "Hib\xE1s a nyelvi f\xE1jl! - Bad language file!";

std::string LangKey(TextId id) {
    std::string key = std::to_string(id);
    if (key.size() < 5) key.insert(0, 5 - key.size(), '0');
    return key;
}

namespace {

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
constexpr TBuiltIn BuiltInTexts[] = {
    {TText::CloseQuestion,
     "Szerkeszt\xE9s k\xF6zben l\xE9psz ki. A nem mentett v\xE1ltoz\xE1sok elvesznek. Kil\xE9psz?",
     "You are still editing. Unsaved changes will be lost. Exit anyway?"},
    {TText::PrintCaption, "Nyomtat\xE1s...", "Print..."},
    {TText::PdfCaption, "Ment\xE9s PDF-be...", "Save as PDF..."},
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
};

} // namespace

std::string BuiltInText(TText id) {
    for (const TBuiltIn& b : BuiltInTexts)
        if (b.Id == id) return CurrentLanguage == "English" ? b.English : b.Hungarian;
    return {};
}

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
        if (key.empty() || key.size() > 6 || key.find_first_not_of("0123456789") != std::string::npos) continue;
        const TextId n = std::stoi(key);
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
        if (entries.empty() || i > *entries.rbegin()) return TLanguageResult::BadLanguageFile;
        CurrentLanguage = "Languages";
        CurrentLanguage = ReadText(CurrentLanguage, i);
        if (CurrentLanguage == "-") return TLanguageResult::BadLanguageFile;
        SaveLanguage(CurrentLanguage);
        // Every missing entry up to the next one reads as this one did: skip to it.
        const auto next = entries.upper_bound(i);
        i = entries.contains(i) || next == entries.end() ? i + 1 : *next;
    }
    return TLanguageResult::Resolved;
}
