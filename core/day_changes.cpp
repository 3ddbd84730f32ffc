/*
 * Turns a change file into a map from date to optional texts and back again. Reading collects what
 * it cannot use as problems and goes on with the rest; ProblemText words one for the user.
 * SetDayChange reads the file, alters one lesson in the map, drops old days and hands the map to
 * SaveDayChanges, which writes the file anew.
 */
#include "day_changes.hpp"

#include "ini.hpp"
#include "language.hpp"
#include "path_names.hpp"

#include <set>

const char* const DayChangesName = "valtozasok.ini";

std::string DayChangesFile(const std::string& dataFileName) {
    if (dataFileName.empty()) return {};
    return JoinPath(ParentDir(dataFileName), DayChangesName);
}

TDayChanges ReadDayChanges(const std::string& file) {
    TDayChanges changes;
    const TIniFile ini(file);
    auto problem = [&](std::string where, TChangeFault fault) {
        changes.Problems.push_back({file, std::move(where), fault});
    };
    std::set<TDate> seen;
    for (const std::string& section : ini.ReadSectionNames()) {
        const std::string where = "[" + section + "]";
        const std::optional<TDate> date = ParseIsoDate(section);
        if (!date) {
            problem(where, TChangeFault::NotADate);
            continue;
        }
        // The INI layer reads a name's first section only, as Windows does.
        if (!seen.insert(*date).second) {
            problem(where, TChangeFault::Repeated);
            continue;
        }
        TDayChange day;
        std::set<std::string> keys;
        bool any = false;
        for (const std::string& key : ini.ReadSection(section)) {
            const std::string whereKey = where + " " + key;
            // With 7 lessons this takes "1" to "7" and refuses "0", "8" and "03", which keeps the
            // index key[0] - '1' below within 0..6.
            if (key.size() != 1 || key[0] < '1' || key[0] > '0' + LessonsPerDay) {
                problem(whereKey, TChangeFault::NotALesson);
                continue;
            }
            // ReadString finds the first key of a name, so a second "3=" would only give the first
            // one's value again.
            if (!keys.insert(key).second) {
                problem(whereKey, TChangeFault::Repeated);
                continue;
            }
            std::string value = ini.ReadString(section, key, "");
            // Measured after ReadString has taken the quotes off, so a 20-character text that
            // Quoted wrapped still fits.
            if (value.size() > MaxLessonLength) {
                problem(whereKey, TChangeFault::TooLong);
                continue;
            }
            day[static_cast<std::size_t>(key[0] - '1')] = std::move(value);
            any = true;
        }
        if (any) changes.Days.emplace(*date, day);
    }
    return changes;
}

std::optional<std::string> ChangeOf(const TDayChangeMap& days, const TDate& date, int lesson) {
    if (lesson < 0 || lesson >= LessonsPerDay) return std::nullopt;
    const auto it = days.find(date);
    return it == days.end() ? std::nullopt : it->second[static_cast<std::size_t>(lesson)];
}

namespace {

// A value that reads back as it was written: quoted when blanks at its ends would be
// trimmed, or when quotes there would be taken off.
std::string Quoted(const std::string& value) {
    if (value.empty()) return value;
    const char first = value.front(), last = value.back();
    // Reading takes off one pair of matching quotes, so a value already in quotes gets a second
    // pair and loses only that one. A lone quote mark is no pair.
    const bool needs = first == ' ' || first == '\t' || last == ' ' || last == '\t' ||
                       ((first == '"' || first == '\'') && value.size() >= 2 && last == first);
    return needs ? "\"" + value + "\"" : value;
}

std::string FileText(const TDayChangeMap& days) {
    std::string text;
    for (const auto& [date, day] : days) {
        text += "[" + FormatIsoDate(date) + "]\r\n";
        // A cancelled lesson is written as "5=" and an unchanged one not at all, which is how
        // reading tells the two apart.
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
            if (const auto& change = day[static_cast<std::size_t>(lesson)])
                text += std::to_string(lesson + 1) + "=" + Quoted(*change) + "\r\n";
    }
    return text;
}

} // namespace

void SetDayChange(const std::string& file, const TDate& date, int lesson, const std::optional<std::string>& text,
                  const TDate& today) {
    if (lesson < 0 || lesson >= LessonsPerDay) return;
    // The save replaces the whole file, so the other days have to be read first; a failed read
    // throws here, before anything is written.
    TDayChangeMap days = ReadDayChanges(file).Days;
    std::optional<std::string> change = text;
    if (change) {
        for (char& c : *change)
            if (c == '\r' || c == '\n') c = ' ';
        change->resize(std::min(change->size(), MaxLessonLength));
    }
    // Adds the date if it was not there; when its only change is being removed, the loop below
    // takes the empty day out again.
    TDayChange& day = days[date];
    day[static_cast<std::size_t>(lesson)] = change;
    // With today 2027-02-11 the limit is 2027-01-12: a change for that day stays, one for the 11th
    // goes. The day just set is not exempt.
    const long oldest = DayNumber(today) - DayChangeKeptDays;
    for (auto it = days.begin(); it != days.end();) {
        bool any = false;
        for (const auto& c : it->second) any = any || c.has_value();
        it = !any || DayNumber(it->first) < oldest ? days.erase(it) : std::next(it);
    }
    SaveDayChanges(file, days);
}

void SaveDayChanges(const std::string& file, const TDayChangeMap& days) { TIniFile(file).WriteWhole(FileText(days)); }

std::string ProblemText(const TChangeProblem& problem) {
    TText why = TText::BadChangeDate;
    switch (problem.Fault) {
    case TChangeFault::NotADate: why = TText::BadChangeDate; break;
    case TChangeFault::NotALesson: why = TText::BadChangeLesson; break;
    case TChangeFault::TooLong: why = TText::BadChangeLength; break;
    case TChangeFault::Repeated: why = TText::BadChangeRepeated; break;
    }
    return FillIn(LangText(TText::DayChangeBadLine), {problem.File, problem.Where, LangText(why)});
}
