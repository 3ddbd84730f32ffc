/*
 * Turns the school-year INI file into a checked TSchoolYear and back, and reads all-day events out
 * of iCalendar text. Reading goes in two stages: ReadSchoolYear parses the lines into typed
 * values, then hands them to CheckSchoolYear, which drops entries that contradict the year or an
 * earlier entry. The problems of both stages end in one list, so a bad entry costs only itself,
 * while a year without two usable end days gives no year at all. SchoolYearText writes forms that
 * the parsers here accept. The iCalendar half shares the date parser with the rest but no state.
 */
#include "school_year.hpp"

#include "ini.hpp"
#include "path_names.hpp"
#include "safe_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unordered_set>

const char* const SchoolYearFileName = "tanev.ini";
const char* const YearSection = "Tan\xE9v";
const char* const KeyFirstDay = "Els\xF5 nap";
const char* const KeyLastDay = "Utols\xF3 nap";
const char* const KeyFirstLetter = "Els\xF5 h\xE9t";
const char* const KeyBreakRule = "Sz\xFCnetben";
const char* const BreaksSection = "Sz\xFCnetek";
const char* const MakeUpSection = "Munkanapok";
const char* const WeeksSection = "Hetek";
// The literal is split because a \x escape takes in every hex digit after it: joined, the two b's
// would be read as part of the escape.
const char* const RuleGoOn = "tov\xE1" "bb";
const char* const RuleHold = "\xE1ll";

namespace {

// Space and tab only. ContentLines also uses it to recognise a folded line.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's characters and must not outlive them. Text of blanks
// alone gives an empty view.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Digits at pos: at least minDigits, at most maxDigits.
std::optional<int> Number(std::string_view s, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits) {
    // pos moves past the digits read even when they are too few and the answer is none.
    std::size_t n = 0;
    int value = 0;
    // Stops at maxDigits even when more digits follow: of "20261" with a limit of 4 it takes 2026,
    // and DateAt then finds a digit where the separator must stand. The limits used here, 4 and 2,
    // also keep value from overflowing.
    while (pos < s.size() && n < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
        value = value * 10 + (s[pos++] - '0');
        ++n;
    }
    return n >= minDigits ? std::optional(value) : std::nullopt;
}

// A date at pos, which is left just past it: "2026-09-01", or "2026.09.01" with blanks
// after the dots allowed. The Hungarian form's closing dot is left to the caller, which
// alone can tell it from a range's "..".
std::optional<TDate> DateAt(std::string_view s, std::size_t& pos) {
    const std::optional<int> year = Number(s, pos, 4, 4);
    if (!year || pos >= s.size() || (s[pos] != '-' && s[pos] != '.')) return std::nullopt;
    // The first separator binds the second, so "2026-09.01" is refused.
    const char sep = s[pos];
    auto separator = [&] {
        if (pos >= s.size() || s[pos] != sep) return false;
        ++pos;
        if (sep == '.')
            while (pos < s.size() && IsBlank(s[pos])) ++pos;
        return true;
    };
    // Cannot fail, as the character was tested above; the call is made to step over it and over
    // the blanks that may follow a dot.
    separator();
    const std::optional<int> month = Number(s, pos, 1, 2);
    if (!month || !separator()) return std::nullopt;
    const std::optional<int> day = Number(s, pos, 1, 2);
    // The month is known to be 1..12 before MonthLength is asked about it, so the order of these
    // tests matters. 2027-02-29 ends here, as that February has 28 days.
    if (!day || *year < 1601 || *month < 1 || *month > 12 || *day < 1 || *day > MonthLength(*year, *month))
        return std::nullopt;
    return TDate{*year, *month, *day};
}

// A date that DateAt has accepted is four digits and then its separator, so a dot among the first
// five characters from start means the dotted form. Holds only after DateAt has succeeded at
// start.
bool IsHungarian(std::string_view s, std::size_t start) { return s.substr(start, 5).find('.') != std::string_view::npos; }

} // namespace

std::optional<TDate> ParseDate(std::string_view text) {
    const std::string_view s = Trimmed(text);
    std::size_t pos = 0;
    const std::optional<TDate> date = DateAt(s, pos);
    // "2026.09.01." passes; "2026-09-01." keeps an unread dot and fails the length test below.
    if (date && pos < s.size() && s[pos] == '.' && IsHungarian(s, 0)) ++pos;
    return date && pos == s.size() ? date : std::nullopt;
}

std::optional<TDateSpan> ParseDateSpan(std::string_view text) {
    const std::string_view s = Trimmed(text);
    std::size_t pos = 0;
    const std::optional<TDate> first = DateAt(s, pos);
    if (!first) return std::nullopt;
    // The closing dot of "2027.03.15.", also when "..", the range's own, follows it.
    if (IsHungarian(s, 0) && pos < s.size() && s[pos] == '.' && (s.substr(pos, 3) == "..." || s.substr(pos, 2) != ".."))
        ++pos;
    if (pos == s.size()) return TDateSpan{*first, *first};
    // Blanks may stand on both sides of the "..". In "2026.12.21...2027.01.03." the first of the
    // three dots has already been taken as the date's own, which leaves exactly two here.
    std::size_t at = pos;
    while (at < s.size() && IsBlank(s[at])) ++at;
    if (s.substr(at, 2) != "..") return std::nullopt;
    at += 2;
    while (at < s.size() && IsBlank(s[at])) ++at;
    const std::size_t secondStart = at;
    // The second date chooses its own form, so "2026-12-21..2027.01.03." is read too.
    const std::optional<TDate> last = DateAt(s, at);
    if (last && at < s.size() && s[at] == '.' && IsHungarian(s, secondStart)) ++at;
    if (!last || at != s.size()) return std::nullopt;
    // The order of the two dates is not tested: a reversed span parses, and CheckSchoolYear
    // reports it as LastBeforeFirst.
    return TDateSpan{*first, *last};
}

std::string FormatDateSpan(const TDateSpan& span) {
    return span.First == span.Last ? FormatIsoDate(span.First) : FormatIsoDate(span.First) + ".." + FormatIsoDate(span.Last);
}

// The pointer leads into year.BreakDays and holds only while that list is unchanged. In a year
// that CheckSchoolYear returned no two breaks overlap, so the first match is the only one.
const TSchoolBreak* BreakOn(const TSchoolYear& year, const TDate& date) {
    for (const TSchoolBreak& b : year.BreakDays)
        if (b.Days.First <= date && date <= b.Days.Last) return &b;
    return nullptr;
}

// Cuts the date only when it is the break's own first day: "Holiday 2027-03-15" shows as "Holiday"
// if it starts on 2027-03-15, and in full if it starts on another day. A name that is nothing but
// the suffix stays whole, so the result is not emptied.
std::string ShownBreakName(const TSchoolBreak& b) {
    const std::string suffix = " " + FormatIsoDate(b.Days.First);
    if (b.Name.size() > suffix.size() && b.Name.ends_with(suffix)) return b.Name.substr(0, b.Name.size() - suffix.size());
    return b.Name;
}

// Works on its own copy of the year and rebuilds the three lists one after the other. Each loop
// holds references into the old list, so the kept entries gather in a new one that replaces it
// only after the loop. Breaks go first, because make-up days are checked against them. A problem's
// row is the entry's index in the list as given, or -1 for the year's own days.
std::optional<TSchoolYear> CheckSchoolYear(TSchoolYear year, std::vector<TYearProblem>& problems) {
    auto problem = [&](const char* section, std::string key, int row, TYearFault fault, std::string other = {}) {
        problems.push_back({section, std::move(key), row, fault, std::move(other)});
    };
    // A difference of 366 days still passes: a year from 2026-09-01 may end on 2027-09-02 but not
    // on 2027-09-03. The test must precede the day table below, whose size it keeps between 1 and
    // 367.
    if (year.LastDay < year.FirstDay || DayNumber(year.LastDay) - DayNumber(year.FirstDay) > 366) {
        problem(YearSection, KeyLastDay, -1, TYearFault::LastBeforeFirst);
        return std::nullopt;
    }
    auto inYear = [&](const TDate& d) { return year.FirstDay <= d && d <= year.LastDay; };

    // Which kept break holds each day of the year, and which dates and names are taken:
    // each entry is checked against those before it in time linear in the file.
    const long firstDay = DayNumber(year.FirstDay);
    std::vector<int> breakOn(static_cast<std::size_t>(DayNumber(year.LastDay) - firstDay + 1), -1);
    // Only for dates that have passed inYear: an earlier one would give a negative difference and
    // so a huge index.
    auto dayIndex = [&](const TDate& d) { return static_cast<std::size_t>(DayNumber(d) - firstDay); };
    std::vector<TSchoolBreak> breaks;
    // Names are held in their IniNameKey form, the same one by which ReadSchoolYear finds repeated
    // keys.
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < year.BreakDays.size(); ++i) {
        const TSchoolBreak& b = year.BreakDays[i];
        const int row = static_cast<int>(i);
        if (Trimmed(b.Name).empty()) {
            problem(BreaksSection, b.Name, row, TYearFault::NoName);
        } else if (b.Days.Last < b.Days.First) {
            problem(BreaksSection, b.Name, row, TYearFault::LastBeforeFirst);
        } else if (!inYear(b.Days.First) || !inYear(b.Days.Last)) {
            problem(BreaksSection, b.Name, row, TYearFault::OutsideYear);
        } else if (names.count(IniNameKey(b.Name))) {
            problem(BreaksSection, b.Name, row, TYearFault::Twice);
        } else {
            // The first kept break it overlaps, as the file gives them.
            int clash = -1;
            // Looks through all the days for the lowest index: a break that meets kept break 2 on
            // its first day and kept break 0 later is reported against break 0.
            for (std::size_t d = dayIndex(b.Days.First); d <= dayIndex(b.Days.Last); ++d)
                if (breakOn[d] >= 0 && (clash < 0 || breakOn[d] < clash)) clash = breakOn[d];
            if (clash >= 0) {
                problem(BreaksSection, b.Name, row, TYearFault::Overlap, breaks[static_cast<std::size_t>(clash)].Name);
                // A refused break marks no days and leaves its name free, so later entries are
                // measured against kept breaks only.
                continue;
            }
            // breaks.size() is the index this break is about to get, so its days must be marked
            // before push_back.
            for (std::size_t d = dayIndex(b.Days.First); d <= dayIndex(b.Days.Last); ++d)
                breakOn[d] = static_cast<int>(breaks.size());
            names.insert(IniNameKey(b.Name));
            breaks.push_back(b);
        }
    }
    // breakOn holds indexes into the kept list, so that list must be in place before the make-up
    // days below look up a name through it.
    year.BreakDays = std::move(breaks);

    std::vector<TMakeUpDay> makeUps;
    std::vector<bool> madeUp(breakOn.size(), false);
    for (std::size_t i = 0; i < year.MakeUpDays.size(); ++i) {
        const TMakeUpDay& m = year.MakeUpDays[i];
        const int row = static_cast<int>(i);
        // A wrong weekday and a wrong letter share one fault. Of the date tests, inYear has to
        // come first, since the two after it use dayIndex.
        if (m.Weekday < 1 || m.Weekday > 5 || (m.Letter != 0 && m.Letter != 'A' && m.Letter != 'B'))
            problem(MakeUpSection, FormatIsoDate(m.Date), row, TYearFault::NotAWeekday);
        else if (!inYear(m.Date))
            problem(MakeUpSection, FormatIsoDate(m.Date), row, TYearFault::OutsideYear);
        else if (madeUp[dayIndex(m.Date)])
            problem(MakeUpSection, FormatIsoDate(m.Date), row, TYearFault::Twice);
        else if (const int in = breakOn[dayIndex(m.Date)]; in >= 0)
            problem(MakeUpSection, FormatIsoDate(m.Date), row, TYearFault::Overlap,
                    year.BreakDays[static_cast<std::size_t>(in)].Name);
        else {
            // Marked only when kept, so a refused entry does not make a later one with the same
            // date a duplicate.
            madeUp[dayIndex(m.Date)] = true;
            makeUps.push_back(m);
        }
    }
    year.MakeUpDays = std::move(makeUps);

    std::vector<TWeekLetter> weeks;
    // The limits are whole weeks: with a first day of Tuesday 2026-09-01, a letter for Monday
    // 2026-08-31 is accepted although that date lies before the year.
    const TDate firstMonday = MondayOf(year.FirstDay), lastMonday = MondayOf(year.LastDay);
    std::unordered_set<long> lettered;
    for (std::size_t i = 0; i < year.WeekLetters.size(); ++i) {
        const TWeekLetter& w = year.WeekLetters[i];
        const int row = static_cast<int>(i);
        // The test for a repeated week stands last because it also inserts: a row refused by an
        // earlier test leaves its week open to a later, valid row.
        if (w.Letter != 'A' && w.Letter != 'B')
            problem(WeeksSection, FormatIsoDate(w.Monday), row, TYearFault::NotALetter);
        else if (IsoWeekday(w.Monday) != 1)
            problem(WeeksSection, FormatIsoDate(w.Monday), row, TYearFault::NotAMonday);
        else if (w.Monday < firstMonday || lastMonday < w.Monday)
            problem(WeeksSection, FormatIsoDate(w.Monday), row, TYearFault::OutsideYear);
        else if (!lettered.insert(DayNumber(w.Monday)).second)
            problem(WeeksSection, FormatIsoDate(w.Monday), row, TYearFault::Twice);
        else
            weeks.push_back(w);
    }
    year.WeekLetters = std::move(weeks);
    return year;
}

// ReadSchoolYear takes the empty path as a file that does not exist, so the result can be passed
// on unchecked.
std::string SchoolYearPath(const std::string& dataFileName) {
    return dataFileName.empty() ? std::string() : JoinPath(ParentDir(dataFileName), SchoolYearFileName);
}

namespace {

// The whole trimmed value must be the letter. The answer is upper case, the only form
// CheckSchoolYear accepts.
std::optional<char> LetterValue(std::string_view value) {
    const std::string_view v = Trimmed(value);
    if (v == "A" || v == "a") return 'A';
    if (v == "B" || v == "b") return 'B';
    return std::nullopt;
}

// "tovább" or "áll", in any case.
std::optional<TBreakRule> RuleValue(std::string_view value) {
    const std::string_view v = Trimmed(value);
    if (SameIniName(std::string(v), RuleGoOn)) return TBreakRule::GoOn;
    if (SameIniName(std::string(v), RuleHold)) return TBreakRule::Hold;
    return std::nullopt;
}

// "1" .. "5", optionally followed by the letter: "5B", "5 B".
std::optional<TMakeUpDay> MakeUpValue(const TDate& date, std::string_view value) {
    const std::string_view v = Trimmed(value);
    if (v.empty() || v[0] < '1' || v[0] > '5') return std::nullopt;
    TMakeUpDay m{date, v[0] - '0', 0};
    // For "5 B" the rest is "B"; for "12" it is "2", which is no letter, so the value is refused
    // instead of being read as Monday.
    const std::string_view rest = Trimmed(v.substr(1));
    if (rest.empty()) return m;
    const std::optional<char> letter = LetterValue(rest);
    if (!letter) return std::nullopt;
    m.Letter = *letter;
    return m;
}

} // namespace

TSchoolYearRead ReadSchoolYear(const std::string& path) {
    TSchoolYearRead read;
    struct stat st;
    // Only a missing file or folder counts as no school year. Any other failure of stat goes on to
    // the read, so that a file that is there but out of reach raises an error and does not pass
    // for an absent one.
    if (path.empty() || (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))) return read;
    // Stays true when the days below prove unusable, so a caller can tell a faulty file from none.
    read.Exists = true;
    // Read once: a file of many lines is not looked at again for each of them.
    std::string bytes;
    try {
        ReadWholeFile(path, bytes, MaxTextFileSize);
    } catch (const EFileError& e) {
        const TWording told = ReadFailure(e, path);
        throw EIniReadError(told.Text, told.Args);
    }
    // The bytes are moved into ini; from here on they are reached only through it.
    const TIniBytes ini(std::move(bytes));
    auto& problems = read.Problems;
    auto problem = [&](const char* section, const std::string& key, int row, TYearFault fault) {
        problems.push_back({section, key, row, fault, {}});
    };

    TSchoolYear year;
    // Each section's keys in file order; a key given twice is read once, as its first line.
    auto keysOf = [&](const char* section) {
        std::vector<std::string> keys = ini.ReadSection(section);
        std::vector<std::string> once;
        std::unordered_set<std::string> seen;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!seen.insert(IniNameKey(keys[i])).second)
                problem(section, keys[i], static_cast<int>(i), TYearFault::Twice);
            else
                once.push_back(keys[i]);
        }
        return once;
    };

    const std::string first = ini.ReadString(YearSection, KeyFirstDay, "");
    const std::string last = ini.ReadString(YearSection, KeyLastDay, "");
    const std::optional<TDate> firstDay = ParseDate(first), lastDay = ParseDate(last);
    // Without both days nothing else can be placed, so the other sections are not read. When both
    // are missing, one problem is reported, under the first day's key. A missing day and a
    // malformed other one give two.
    if (first.empty() || last.empty() || !firstDay || !lastDay) {
        if (first.empty() || last.empty()) problem(YearSection, first.empty() ? KeyFirstDay : KeyLastDay, -1, TYearFault::MissingDay);
        if (!first.empty() && !firstDay) problem(YearSection, KeyFirstDay, -1, TYearFault::NotADate);
        if (!last.empty() && !lastDay) problem(YearSection, KeyLastDay, -1, TYearFault::NotADate);
        return read;
    }
    year.FirstDay = *firstDay;
    year.LastDay = *lastDay;
    // An absent key counts as "A". A value that is no letter is reported and leaves TSchoolYear's
    // own default, also 'A', so the year survives.
    const std::string letter = ini.ReadString(YearSection, KeyFirstLetter, "A");
    if (const std::optional<char> l = LetterValue(letter))
        year.FirstLetter = *l;
    else
        problem(YearSection, KeyFirstLetter, -1, TYearFault::NotALetter);
    // Handled as the letter is: an absent key means GoOn, and a faulty value is reported and
    // leaves GoOn in force.
    const std::string rule = ini.ReadString(YearSection, KeyBreakRule, RuleGoOn);
    if (const std::optional<TBreakRule> r = RuleValue(rule))
        year.Breaks = *r;
    else
        problem(YearSection, KeyBreakRule, -1, TYearFault::NotARule);

    // Rows that fail to parse are named here; CheckSchoolYear numbers the rest by
    // the order of what it is given, so rows keep their place in the file.
    int row = 0;
    for (const std::string& name : keysOf(BreaksSection)) {
        if (const std::optional<TDateSpan> span = ParseDateSpan(ini.ReadString(BreaksSection, name, "")))
            year.BreakDays.push_back({name, *span});
        else
            problem(BreaksSection, name, row, TYearFault::NotADate);
        ++row;
    }
    row = 0;
    for (const std::string& key : keysOf(MakeUpSection)) {
        const std::optional<TDate> date = ParseDate(key);
        // The value is looked at only when the key is a date, so a line wrong in both is reported
        // as NotADate.
        const std::optional<TMakeUpDay> m = date ? MakeUpValue(*date, ini.ReadString(MakeUpSection, key, "")) : std::nullopt;
        if (m)
            year.MakeUpDays.push_back(*m);
        else
            problem(MakeUpSection, key, row, date ? TYearFault::NotAWeekday : TYearFault::NotADate);
        ++row;
    }
    row = 0;
    for (const std::string& key : keysOf(WeeksSection)) {
        const std::optional<TDate> date = ParseDate(key);
        const std::optional<char> l = LetterValue(ini.ReadString(WeeksSection, key, ""));
        if (date && l)
            year.WeekLetters.push_back({*date, *l});
        else
            problem(WeeksSection, key, row, date ? TYearFault::NotALetter : TYearFault::NotADate);
        ++row;
    }
    // Gathered apart and added after the parsing problems. Year stays empty if CheckSchoolYear
    // refuses the two end days.
    std::vector<TYearProblem> checked;
    read.Year = CheckSchoolYear(std::move(year), checked);
    problems.insert(problems.end(), checked.begin(), checked.end());
    return read;
}

std::string SchoolYearText(const TSchoolYear& year) {
    std::string text;
    auto line = [&text](const std::string& l) { text += l + "\r\n"; };
    line(std::string("[") + YearSection + "]");
    line(std::string(KeyFirstDay) + "=" + FormatIsoDate(year.FirstDay));
    line(std::string(KeyLastDay) + "=" + FormatIsoDate(year.LastDay));
    line(std::string(KeyFirstLetter) + "=" + year.FirstLetter);
    line(std::string(KeyBreakRule) + "=" + (year.Breaks == TBreakRule::GoOn ? RuleGoOn : RuleHold));
    line("");
    // The headings of this section and the next two are written even when their lists are empty.
    line(std::string("[") + BreaksSection + "]");
    for (const TSchoolBreak& b : year.BreakDays) line(b.Name + "=" + FormatDateSpan(b.Days));
    line("");
    line(std::string("[") + MakeUpSection + "]");
    // Letter 0 is left out, as MakeUpValue reads a bare digit back as 0: Friday's lessons give
    // "5", those of a B week "5B".
    for (const TMakeUpDay& m : year.MakeUpDays)
        line(FormatIsoDate(m.Date) + "=" + std::to_string(m.Weekday) + (m.Letter ? std::string(1, m.Letter) : ""));
    line("");
    line(std::string("[") + WeeksSection + "]");
    for (const TWeekLetter& w : year.WeekLetters) line(FormatIsoDate(w.Monday) + "=" + w.Letter);
    return text;
}

void WriteSchoolYear(const std::string& path, const TSchoolYear& year) {
    // Checked before the file is touched. A name is written as the key of its line, so an "="
    // would end it early and a line break would split it; such a year is refused whole, with the
    // system's text for EINVAL.
    for (const TSchoolBreak& b : year.BreakDays)
        if (b.Name.find_first_of("\r\n=[]") != std::string::npos || Trimmed(b.Name) != b.Name)
            throw EIniFileException(TText::CannotSave, {path, std::strerror(EINVAL)});
    try {
        SafeReplaceFile(path, SchoolYearText(year));
    } catch (const EFileError& e) {
        throw EIniFileException(TText::CannotSave, {path, e.SystemText});
    }
}

void WriteWeekLetter(const std::string& path, const TDate& monday, char letter) {
    TIniFile ini(path);
    // The key as the file spells it, when the week is there in either form.
    std::string key = FormatIsoDate(monday);
    // If the file has "2026.09.07.", writing "2026-09-07" would add a second line for that week,
    // and the next read would keep the first, old one and report the new one as Twice. Keys that
    // are no dates are passed over.
    for (const std::string& k : ini.ReadSection(WeeksSection))
        if (const std::optional<TDate> d = ParseDate(k); d && *d == monday) {
            key = k;
            break;
        }
    ini.WriteString(WeeksSection, key, std::string(1, letter));
}

namespace {

// The content lines of the file, unfolded: a line that begins with a blank goes on the
// line before it.
std::vector<std::string> ContentLines(std::string_view ics) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < ics.size()) {
        std::size_t end = ics.find('\n', pos);
        if (end == std::string_view::npos) end = ics.size();
        std::string_view line = ics.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only the one blank that marks the fold is dropped, so "SUMM" followed by " ARY:x" gives
        // "SUMMARY:x" and a second blank stays as text. A first line that begins with a blank has
        // nothing to join and is kept as it is.
        if (!line.empty() && IsBlank(line.front()) && !lines.empty())
            lines.back().append(line.substr(1));
        else
            lines.emplace_back(line);
        // For a last line without a line break this passes the end of the text, which stops the
        // loop.
        pos = end + 1;
    }
    return lines;
}

// Changes ASCII letters only, so the bytes of UTF-8 characters stay whole.
std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

struct TProperty {
    std::string Name;   // upper case
    std::string Params; // upper case, ";VALUE=DATE"
    // A view into the line given to PropertyOf; that line must live as long as the property is
    // used.
    std::string_view Value;
};

// Splits at the first colon outside quotes: in X;P="a:b":v the value is v. A line without such a
// colon gives an empty Name, which matches no property in AllDayEvents.
TProperty PropertyOf(const std::string& line) {
    bool quoted = false;
    std::size_t colon = std::string::npos;
    for (std::size_t i = 0; i < line.size() && colon == std::string::npos; ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) colon = i;
    }
    if (colon == std::string::npos) return {};
    const std::string_view head = std::string_view(line).substr(0, colon);
    const std::size_t semicolon = head.find(';');
    return {Upper(head.substr(0, semicolon)),
            semicolon == std::string_view::npos ? std::string() : Upper(head.substr(semicolon)),
            std::string_view(line).substr(colon + 1)};
}

// A DATE value, "20270315"; none for a DATE-TIME.
std::optional<TDate> IcsDate(const TProperty& p) {
    const std::string_view v = Trimmed(p.Value);
    // "20270315T080000" has 15 characters and is refused here, which is how timed events drop out.
    if (v.size() != 8 || v.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const std::string iso = std::string(v.substr(0, 4)) + "-" + std::string(v.substr(4, 2)) + "-" +
                            std::string(v.substr(6, 2));
    // Goes through ParseDate so that a day that does not exist, such as 20270230, gives none.
    return ParseDate(iso);
}

std::string Unescaped(std::string_view v) {
    std::string text;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A backslash stands for the character after it, so "\," becomes ","; an escaped line
        // break becomes a space, which keeps the name on one line. A lone backslash at the very
        // end is kept.
        if (v[i] == '\\' && i + 1 < v.size()) {
            const char c = v[++i];
            text += c == 'n' || c == 'N' ? ' ' : c;
        } else {
            text += v[i];
        }
    }
    return std::string(Trimmed(text));
}

} // namespace

// Collects one event's properties between BEGIN and END and decides only at END, so their order
// within the event does not matter. Lines outside an event are skipped, and an event whose END
// never comes is not added.
std::vector<TAllDayEvent> AllDayEvents(std::string_view ics) {
    std::vector<TAllDayEvent> events;
    bool inEvent = false, repeats = false;
    std::optional<TDate> start, end;
    std::string summary;
    for (const std::string& line : ContentLines(ics)) {
        const TProperty p = PropertyOf(line);
        const std::string value = Upper(Trimmed(p.Value));
        if (p.Name == "BEGIN" && value == "VEVENT") {
            inEvent = true;
            repeats = false;
            // Everything is cleared at BEGIN so that an event lacking a property does not inherit
            // it from the one before.
            start = end = std::nullopt;
            summary.clear();
        } else if (!inEvent) {
            continue;
        } else if (p.Name == "END" && value == "VEVENT") {
            inEvent = false;
            // No start means that DTSTART was missing, timed or not a real date.
            if (!start || repeats) continue;
            // DTEND is the day after the last; an end not after the start is one day.
            const TDate last = end && *start < *end ? AddDays(*end, -1) : *start;
            // With DTSTART 20261221 and DTEND 20270104 the last day is 2027-01-03. Events spanning
            // more than the 366 days CheckSchoolYear allows a year are dropped.
            if (DayNumber(last) - DayNumber(*start) <= 366) events.push_back({summary, {*start, last}});
        } else if (p.Name == "DTSTART") {
            start = IcsDate(p);
        } else if (p.Name == "DTEND") {
            end = IcsDate(p);
        } else if (p.Name == "SUMMARY") {
            summary = Unescaped(p.Value);
        } else if (p.Name == "RRULE" || p.Name == "RDATE") {
            repeats = true;
        }
    }
    return events;
}
