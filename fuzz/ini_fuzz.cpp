// Any bytes as an INI file: reading any key never fails, and writing a key then
// reading it back gives the written value while every other line keeps its bytes.
// The same bytes as a file of day changes: whatever is read is a change a lesson can
// hold, and setting a change writes a file that reads back as exactly what was meant.
#include "day_changes.hpp"
#include "fuzz_util.hpp"
#include "ini.hpp"
#include "safe_file.hpp"

#include <string_view>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t end = s.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = s.size();
        lines.push_back(s.substr(pos, end - pos));
        pos = end + (end + 1 < s.size() && s[end] == '\r' && s[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

// A name or value that a plain "key=value" line carries unchanged through a read.
std::string Clean(std::string_view s, std::string_view banned) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n' && c != '=' && banned.find(c) == std::string_view::npos) out += c;
    while (!out.empty() && (out.front() == ' ' || out.front() == '\t' || out.front() == ';' || out.front() == '[' ||
                            out.front() == '"' || out.front() == '\''))
        out.erase(0, 1);
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out;
}

void CheckDayChanges(const std::string& bytes, const std::string& value) {
    const std::string path = ScratchDir() + "/" + DayChangesName;
    PutFile(path, bytes);
    TDayChangeMap expected = ReadDayChanges(path).Days;
    for (const auto& [date, day] : expected) {
        FUZZ_CHECK(ParseIsoDate(FormatIsoDate(date)) == date);
        bool any = false;
        for (const auto& change : day) {
            FUZZ_CHECK(!change || change->size() <= MaxLessonLength);
            any = any || change.has_value();
        }
        FUZZ_CHECK(any);
    }
    const TDate date{2027, 1, 12};
    const int lesson = static_cast<int>(value.size() % LessonsPerDay);
    std::optional<std::string> change;
    if (value != "-") change = value.substr(0, MaxLessonLength);
    SetDayChange(path, date, lesson, change, date);
    expected[date][static_cast<std::size_t>(lesson)] = change;
    const long oldest = DayNumber(date) - DayChangeKeptDays;
    std::erase_if(expected, [&](const auto& entry) {
        bool any = false;
        for (const auto& c : entry.second) any = any || c.has_value();
        return !any || DayNumber(entry.first) < oldest;
    });
    const TDayChanges reread = ReadDayChanges(path);
    FUZZ_CHECK(reread.Problems.empty());
    FUZZ_CHECK(reread.Days == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout: section \0 key \0 value \0 file bytes
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (auto& p : parts) {
        std::size_t nul = in.find('\0');
        if (nul == std::string_view::npos) return 0;
        p = in.substr(0, nul);
        in.remove_prefix(nul + 1);
    }
    const std::string section = Clean(parts[0], "]"), key = Clean(parts[1], "");
    const std::string value = Clean(parts[2], "").substr(0, TIniFile::MaxValueLength);
    const std::string before(in);
    const std::string path = ScratchDir() + "/fuzz.ini";
    PutFile(path, before);

    CheckDayChanges(before, value);

    TIniFile ini(path);
    const std::string old = ini.ReadString(section, key, "\x01");
    FUZZ_CHECK(old.size() <= TIniFile::MaxValueLength || old == "\x01");
    ini.ReadBool(section, key, true);
    if (section.empty() || key.empty()) return 0;

    ini.WriteString(section, key, value);
    const TIniFile reread(path); // a new access: what the file on disk now says
    FUZZ_CHECK(reread.ReadString(section, key, "\x01") == value);
    FUZZ_CHECK(reread.SectionExists(section));

    // Apart from the one line replaced or the lines added, the file is as it was.
    std::string after;
    FUZZ_CHECK(ReadWholeFile(path, after, MaxTextFileSize) == TReadStatus::Read);
    const std::vector<std::string> a = Lines(before), b = Lines(after);
    std::size_t prefix = 0, suffix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    FUZZ_CHECK(a.size() - prefix - suffix <= 1);
    FUZZ_CHECK(b.size() - prefix - suffix <= 2);
    return 0;
}
