#include "ini.hpp"

#include "safe_file.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace {

// Lower-case letters of Windows-1250 for every upper-case one, so that names such as
// "Páros hét" and "PÁROS HÉT" are the same key, as Windows compares them.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
    // Š Ś Ť Ž Ź, Ł, Ą, Ş, Ż, Ľ
    const unsigned char pairs[][2] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
                                      {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE}};
    for (const auto& p : pairs) t[p[0]] = p[1];
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 0x20); // 0xD7 is the multiplication sign
    return t;
}
constexpr auto FoldTable = MakeFoldTable();

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Names match whatever their case: they are compared in this form.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(FoldTable[static_cast<unsigned char>(c)]);
    return folded;
}

// One line of the file: where its text starts and ends, and where its line end ends.
struct TLine {
    std::size_t Begin, End, Next;
};

enum class TKind { Other, Section, Key };

struct TParsed {
    TKind Kind = TKind::Other;
    std::string_view Name;  // section or key name
    std::string_view Value; // raw value of a key line, trimmed
};

TParsed Parse(std::string_view text) {
    std::string_view s = Trim(text);
    if (s.empty() || s.front() == ';') return {};
    if (s.front() == '[') {
        std::size_t close = s.find(']');
        if (close != std::string_view::npos) return {TKind::Section, Trim(s.substr(1, close - 1)), {}};
    }
    std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) return {};
    return {TKind::Key, Trim(s.substr(0, eq)), Trim(s.substr(eq + 1))};
}

// A file's bytes split into lines, each parsed once. Not copyable: the parsed names and
// values point into Bytes.
class TIniText {
public:
    explicit TIniText(std::string bytes) : Bytes(std::move(bytes)) {
        // A text editor may have put a UTF-8 byte-order mark first; it is no part of the first line.
        std::size_t pos = Bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        while (pos < Bytes.size()) {
            // A plain scan: find_first_of calls memchr once per byte of the file.
            std::size_t end = pos;
            while (end < Bytes.size() && Bytes[end] != '\r' && Bytes[end] != '\n') ++end;
            if (end == Bytes.size()) {
                Lines.push_back({pos, Bytes.size(), Bytes.size()});
                break;
            }
            std::size_t next = end + 1;
            if (Bytes[end] == '\r' && next < Bytes.size() && Bytes[next] == '\n') ++next;
            if (LineEnd.empty()) LineEnd = Bytes.substr(end, next - end);
            Lines.push_back({pos, end, next});
            pos = next;
        }
        if (LineEnd.empty()) LineEnd = "\r\n";
        Parsed.reserve(Lines.size());
        for (const TLine& l : Lines) Parsed.push_back(Parse(std::string_view(Bytes).substr(l.Begin, l.End - l.Begin)));
        // Where each name is found: the first section of a name, and the first key of a
        // name within it, as Windows finds them.
        bool firstOfItsName = false;
        std::string section;
        for (std::size_t i = 0; i < Parsed.size(); ++i) {
            const TParsed& p = Parsed[i];
            if (p.Kind == TKind::Section) {
                section = Folded(p.Name);
                firstOfItsName = SectionLines.emplace(section, i).second;
            } else if (p.Kind == TKind::Key && firstOfItsName) {
                KeyLines.emplace(KeyName(section, p.Name), i);
            }
        }
    }
    TIniText(const TIniText&) = delete;
    TIniText& operator=(const TIniText&) = delete;

    const TParsed& Line(std::size_t i) const { return Parsed[i]; }

    // Index of the header of the first section with this name.
    std::optional<std::size_t> FindSection(std::string_view section) const {
        const auto it = SectionLines.find(Folded(section));
        return it == SectionLines.end() ? std::nullopt : std::optional(it->second);
    }

    // Calls f(lineIndex, parsed) for each key line of the section starting after header;
    // stops early when f returns true.
    template <class F> void ForEachKey(std::size_t header, F f) const {
        for (std::size_t i = header + 1; i < Lines.size(); ++i) {
            const TParsed& p = Line(i);
            if (p.Kind == TKind::Section) return;
            if (p.Kind == TKind::Key && f(i, p)) return;
        }
    }

    std::optional<std::string_view> Find(std::string_view section, std::string_view key,
                                         std::size_t* lineIndex = nullptr) const {
        const auto it = KeyLines.find(KeyName(Folded(section), key));
        if (it == KeyLines.end()) return std::nullopt;
        if (lineIndex) *lineIndex = it->second;
        return Parsed[it->second].Value;
    }

    const std::string Bytes;
    std::vector<TLine> Lines;
    std::vector<TParsed> Parsed;
    std::string LineEnd;

private:
    static std::string KeyName(const std::string& foldedSection, std::string_view key) {
        return foldedSection + '\0' + Folded(key);
    }

    std::unordered_map<std::string, std::size_t> SectionLines; // folded name -> header line
    std::unordered_map<std::string, std::size_t> KeyLines;     // folded section \0 key -> line
};

// What tells whether a file changed since it was parsed, as Windows' own profile layer
// tells it by the last-write time.
struct TStamp {
    dev_t Device;
    ino_t Inode;
    off_t Size;
    timespec Modified;
    bool operator==(const TStamp& o) const {
        return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
               Modified.tv_nsec == o.Modified.tv_nsec;
    }
};

std::optional<TStamp> StampOf(const std::string& fileName) {
    struct stat st;
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return TStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct TCachedParse {
    TStamp Stamp;
    std::shared_ptr<const TIniText> Text;
};

// The parsed text of each file read, kept while the file stays as it was. Process-wide, as
// the files are: every reader of one file shares its parse.
std::map<std::string, TCachedParse>& ParseCache() {
    static std::map<std::string, TCachedParse> cache;
    return cache;
}

// The file as it stands now. Every call of a TIniFile comes here, so one object kept
// across a change made by another program sees that change at its next call, as
// Windows' profile functions do; one stat tells whether the parse still holds.
std::shared_ptr<const TIniText> ParseOf(const std::string& fileName) {
    auto& cache = ParseCache();
    const std::optional<TStamp> stamp = StampOf(fileName);
    if (auto it = cache.find(fileName); it != cache.end()) {
        if (stamp && it->second.Stamp == *stamp) return it->second.Text;
        cache.erase(it);
    }
    std::string bytes;
    try {
        ReadWholeFile(fileName, bytes, MaxTextFileSize); // a missing file leaves it empty
    } catch (const EFileError& e) {
        const TWording told = ReadFailure(e, fileName);
        throw EIniReadError(told.Text, told.Args);
    }
    auto text = std::make_shared<const TIniText>(std::move(bytes));
    // Stamped before the read: a change made while it was read shows at the next call.
    if (stamp && static_cast<off_t>(text->Bytes.size()) == stamp->Size) cache[fileName] = {*stamp, text};
    return text;
}

std::string Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v.substr(0, TIniFile::MaxValueLength));
}

std::optional<std::int64_t> ParseInteger(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > 0xFFFFFFFFLL) return std::nullopt; // beyond a 32-bit integer
    }
    if (base == 10 && value > (negative ? 0x80000000LL : 0x7FFFFFFFLL)) return std::nullopt;
    return negative ? -value : value;
}

} // namespace

bool TIniFile::SectionExists(const std::string& section) const {
    const auto text = ParseOf(FileName);
    const TIniText& ini = *text;
    std::optional<std::size_t> header = ini.FindSection(section);
    if (!header) return false;
    bool hasKey = false;
    ini.ForEachKey(*header, [&](std::size_t, const TParsed&) { return hasKey = true; });
    return hasKey;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    const auto text = ParseOf(FileName);
    std::optional<std::string_view> v = text->Find(section, key);
    return v ? Unquote(*v) : defaultValue;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
    std::optional<std::int64_t> n = ParseInteger(ReadString(section, key, ""));
    return n ? *n != 0 : defaultValue;
}

namespace {

std::vector<std::string> KeysOf(const TIniText& ini, const std::string& section) {
    std::vector<std::string> keys;
    if (std::optional<std::size_t> header = ini.FindSection(section))
        ini.ForEachKey(*header, [&](std::size_t, const TParsed& p) {
            keys.emplace_back(p.Name);
            return false;
        });
    return keys;
}

} // namespace

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    return KeysOf(*ParseOf(FileName), section);
}

std::vector<std::string> TIniFile::ReadSectionNames() const {
    const auto text = ParseOf(FileName);
    std::vector<std::string> names;
    for (const TParsed& p : text->Parsed)
        if (p.Kind == TKind::Section) names.emplace_back(p.Name);
    return names;
}

TIniBytes::TIniBytes(std::string bytes) : Text(std::make_shared<const TIniText>(std::move(bytes))) {}

std::string TIniBytes::ReadString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const {
    std::optional<std::string_view> v = static_cast<const TIniText*>(Text.get())->Find(section, key);
    return v ? Unquote(*v) : defaultValue;
}

std::vector<std::string> TIniBytes::ReadSection(const std::string& section) const {
    return KeysOf(*static_cast<const TIniText*>(Text.get()), section);
}

namespace {

// The file's bytes with one key set, as WriteString sets it.
std::string WithValue(const TIniText& ini, const std::string& section, const std::string& key,
                      const std::string& value) {
    std::string b = ini.Bytes;
    const std::string& eol = ini.LineEnd;
    auto lacksLineEnd = [&](std::size_t i) { return ini.Lines[i].Next == ini.Lines[i].End; };

    std::size_t keyLine = 0;
    std::optional<std::size_t> header = ini.FindSection(section);
    if (header && ini.Find(section, key, &keyLine)) {
        // Replace the line's text, keeping the key as it is spelt in the file.
        const TLine& l = ini.Lines[keyLine];
        std::string name(ini.Line(keyLine).Name);
        b.replace(l.Begin, l.End - l.Begin, name + "=" + value);
    } else if (header) {
        std::size_t after = *header;
        ini.ForEachKey(*header, [&](std::size_t i, const TParsed&) {
            after = i;
            return false;
        });
        std::size_t at = ini.Lines[after].Next;
        std::string line = key + "=" + value + eol;
        if (lacksLineEnd(after)) line = eol + line;
        b.insert(at, line);
    } else {
        if (!b.empty() && b.back() != '\n' && b.back() != '\r') b += eol;
        b += "[" + section + "]" + eol + key + "=" + value + eol;
    }
    return b;
}

} // namespace

std::string TIniBytes::With(const std::string& section, const std::string& key, const std::string& value) const {
    return WithValue(*static_cast<const TIniText*>(Text.get()), section, key, value);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    WriteStrings(section, {{key, value}});
}

void TIniFile::WriteStrings(const std::string& section,
                            const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [key, value] : values)
        for (const std::string* part : {&section, &key, &value})
            if (part->find_first_of("\r\n") != std::string::npos)
                throw EIniFileException(TText::CannotSave, {FileName, std::strerror(EINVAL)});
    // Edits the file as it stands now, so that what another program wrote meanwhile stays.
    std::shared_ptr<const TIniText> text = ParseOf(FileName);
    const std::string original = text->Bytes;
    for (const auto& [key, value] : values) {
        std::string next = WithValue(*text, section, key, value);
        if (next != text->Bytes) text = std::make_shared<const TIniText>(std::move(next));
    }
    // A write that changes nothing writes nothing, as on Windows: a start from a read-only
    // folder or a full disk needs no write when the settings already hold their values.
    if (text->Bytes == original) return;
    try {
        SafeReplaceFile(FileName, text->Bytes);
    } catch (const EFileError& e) {
        ParseCache().erase(FileName);
        const TWording told = SaveFailure(e, FileName);
        throw EIniFileException(told.Text, told.Args);
    }
    // Read again at the next call: a write in place may keep the old stamp.
    ParseCache().erase(FileName);
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteWhole(const std::string& bytes) {
    try {
        SafeReplaceFile(FileName, bytes);
    } catch (const EFileError& e) {
        ParseCache().erase(FileName);
        const TWording told = SaveFailure(e, FileName);
        throw EIniFileException(told.Text, told.Args);
    }
    ParseCache().erase(FileName);
}

bool SameIniName(std::string_view a, std::string_view b) { return Folded(a) == Folded(b); }

std::string IniNameKey(std::string_view name) { return Folded(name); }
