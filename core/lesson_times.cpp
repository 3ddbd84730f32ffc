/*
 * Turns lesson times between clock text, minutes since midnight and the keys of the times section.
 * Reading from a file or from bytes goes through one template, which drops a lesson it cannot use
 * and carries on; checking typed times applies the same rules but stops at the first lesson that
 * breaks one. Both carry the end of the last accepted lesson forward, so accepted times are in
 * ascending order, and finding the marked lesson relies on that order. Saving formats each time
 * and writes only where the stored text differs.
 */
#include "lesson_times.hpp"

#include "ini.hpp"
#include "program_paths.hpp"

#include <algorithm>

const char* const TimesSection = "Csenget\xE9s";
const char* const KeyReminderLead = "Eml\xE9keztet\xF5";

namespace {

// The result points into the caller's bytes, so it must not outlive them.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string LessonKey(int lesson) { return std::to_string(lesson + 1); }

// TIniFile or TIniBytes.
template <class TIni> TLessonTimes TimesIn(const TIni& ini) {
    TLessonTimes times;
    // -1 lets the first timed lesson start at midnight, minute 0.
    int previousEnd = -1;
    for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
        const std::optional<TLessonSpan> span = ParseLessonSpan(ini.ReadString(TimesSection, LessonKey(lesson), ""));
        // A dropped lesson leaves previousEnd alone: after 08:00-08:45, an 08:30-09:15 is dropped,
        // and 08:50-09:35 is still measured against 08:45 and kept. Starting exactly at the
        // previous end is allowed.
        if (!span || span->Start < previousEnd) continue;
        times[static_cast<std::size_t>(lesson)] = span;
        previousEnd = span->End;
    }
    return times;
}

} // namespace

std::optional<int> ParseClockTime(std::string_view text) {
    text = Trimmed(text);
    const std::size_t colon = text.find(':');
    // Exactly two characters must follow the colon, so "8:5" is refused. Text without a colon
    // fails the first test, as npos is neither 1 nor 2.
    if ((colon != 1 && colon != 2) || text.size() != colon + 3) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != colon && !IsDigit(text[i])) return std::nullopt;
    const int hours = colon == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
    const int minutes = (text[colon + 1] - '0') * 10 + (text[colon + 2] - '0');
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

// Expects 0 to 5999, beyond which the first digit overflows. 485 gives 0, 8, 0, 5, so "08:05"; the
// last digit can skip the % 60 because 60 is a multiple of 10.
std::string FormatClockTime(int minutes) {
    const char text[] = {char('0' + minutes / 600), char('0' + minutes / 60 % 10), ':', char('0' + minutes % 60 / 10),
                         char('0' + minutes % 10)};
    // The array has no terminating zero, so the length has to be passed.
    return std::string(text, sizeof text);
}

std::optional<TLessonSpan> ParseLessonSpan(std::string_view text) {
    // A second dash stays in the end part, which then fails as a clock time.
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::optional<int> start = ParseClockTime(text.substr(0, dash));
    const std::optional<int> end = ParseClockTime(text.substr(dash + 1));
    // Both times lie within one day, so a span across midnight is refused.
    if (!start || !end || *end <= *start) return std::nullopt;
    return TLessonSpan{*start, *end};
}

std::string FormatLessonSpan(const TLessonSpan& span) {
    return FormatClockTime(span.Start) + "-" + FormatClockTime(span.End);
}

TTimesCheck CheckTypedTimes(const std::array<TTypedTimes, LessonsPerDay>& typed) {
    TTimesCheck check;
    int previousEnd = -1;
    for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
        const TTypedTimes& t = typed[static_cast<std::size_t>(lesson)];
        // Only a lesson with both fields blank is skipped; with one blank it goes on and is
        // reported as NotATime.
        if (Trimmed(t.Start).empty() && Trimmed(t.End).empty()) continue;
        const std::optional<int> start = ParseClockTime(t.Start), end = ParseClockTime(t.End);
        // The order matters: the first test guards the dereferences in the later ones.
        const TTimesProblem problem = !start || !end         ? TTimesProblem::NotATime
                                      : *end <= *start       ? TTimesProblem::EndNotAfterStart
                                      : *start < previousEnd ? TTimesProblem::Overlap
                                                             : TTimesProblem::None;
        if (problem != TTimesProblem::None) return {problem, lesson, {}};
        check.Times[static_cast<std::size_t>(lesson)] = TLessonSpan{*start, *end};
        previousEnd = *end;
    }
    return check;
}

TLessonTimes LoadLessonTimes() { return TimesIn(TIniFile(SettingsFileName())); }

TLessonTimes ParseLessonTimes(std::string iniBytes) { return TimesIn(TIniBytes(std::move(iniBytes))); }

std::string LessonTimesFile(const TLessonTimes& times) {
    std::string text = std::string("[") + TimesSection + "]\r\n";
    for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
        const std::optional<TLessonSpan>& span = times[static_cast<std::size_t>(lesson)];
        text += LessonKey(lesson) + "=" + (span ? FormatLessonSpan(*span) : std::string()) + "\r\n";
    }
    return text;
}

bool AnyTimed(const TLessonTimes& times) {
    return std::any_of(times.begin(), times.end(), [](const std::optional<TLessonSpan>& span) { return span.has_value(); });
}

std::array<TTypedTimes, LessonsPerDay> LoadTypedLessonTimes() {
    const TIniFile ini(SettingsFileName());
    std::array<TTypedTimes, LessonsPerDay> typed;
    for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
        const std::string value = ini.ReadString(TimesSection, LessonKey(lesson), "");
        TTypedTimes& shown = typed[static_cast<std::size_t>(lesson)];
        if (const std::optional<TLessonSpan> span = ParseLessonSpan(value)) {
            shown = {FormatClockTime(span->Start), FormatClockTime(span->End)};
            continue;
        }
        const std::size_t dash = value.find('-');
        // Without a dash, substr(0, npos) takes the whole value, so it all shows as the start and
        // the end stays empty. The copy is made before the temporary that Trimmed views is gone.
        shown.Start = std::string(Trimmed(value.substr(0, dash)));
        if (dash != std::string::npos) shown.End = std::string(Trimmed(std::string_view(value).substr(dash + 1)));
    }
    return typed;
}

void SaveLessonTimes(const TLessonTimes& times) {
    TIniFile ini(SettingsFileName());
    std::vector<std::pair<std::string, std::string>> changed;
    for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
        const std::optional<TLessonSpan>& span = times[static_cast<std::size_t>(lesson)];
        const std::string value = span ? FormatLessonSpan(*span) : std::string();
        // Text is compared, not times: a stored "8:00-8:45" is rewritten as "08:00-08:45". A
        // missing key reads as empty, so an untimed lesson does not add one.
        if (ini.ReadString(TimesSection, LessonKey(lesson), "") != value) changed.emplace_back(LessonKey(lesson), value);
    }
    if (!changed.empty()) ini.WriteStrings(TimesSection, changed);
}

TMarkedLesson MarkedLesson(const TLessonTimes& times, int isoWeekday, const TTimeOfDay& now) {
    if (isoWeekday > 5) return {};
    const int seconds = now.Seconds();
    for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
        const std::optional<TLessonSpan>& span = times[static_cast<std::size_t>(lesson)];
        // The first lesson not yet over decides. With 08:00-08:45 and 08:55-09:40, at 08:45:00 the
        // first is over (31500 >= 525 * 60) and the second is returned as Next.
        if (!span || seconds >= span->End * 60) continue;
        return {seconds >= span->Start * 60 ? TLessonState::Now : TLessonState::Next, lesson};
    }
    return {};
}

int LoadReminderLead() {
    const std::string value(Trimmed(TIniFile(SettingsFileName()).ReadString(TimesSection, KeyReminderLead, "")));
    // all_of is true for empty text, hence the separate test; three digits at most keep stoi from
    // overflowing.
    if (value.empty() || value.size() > 3 || !std::all_of(value.begin(), value.end(), IsDigit))
        return DefaultReminderLead;
    const int minutes = std::stoi(value);
    return minutes <= MaxReminderLead ? minutes : DefaultReminderLead;
}

void SaveReminderLead(int minutes) {
    TIniFile ini(SettingsFileName());
    // Out-of-range minutes are clamped here, so 500 is saved as 120, whereas a stored 500 reads as
    // the default.
    const std::string value = std::to_string(std::clamp(minutes, 0, MaxReminderLead));
    if (ini.ReadString(TimesSection, KeyReminderLead, "") != value) ini.WriteString(TimesSection, KeyReminderLead, value);
}
