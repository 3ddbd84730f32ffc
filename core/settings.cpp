#include "settings.hpp"

#include "ini.hpp"

#include <algorithm>

namespace {
TProgramPaths Paths;
}

std::string DataFileName;
bool EvenWeekIsB = true;

const char* const SettingsSection = "Default";
const char* const KeyDataFile = "DBFN";
const char* const KeyEvenWeekIsB = "P\xE1ros h\xE9t:B h\xE9t";
const char* const KeyLanguage = "Nyelv";

TProgramPaths PathsBeside(const std::string& dir) {
    const std::string prefix = dir + PathDelim;
    return {prefix + "pelvanto.ini", prefix + "timetable.dat", prefix + "nyelv.ini"};
}

void SetProgramPaths(TProgramPaths paths) { Paths = std::move(paths); }
const TProgramPaths& ProgramPaths() { return Paths; }
std::string SettingsFileName() { return Paths.SettingsFile; }

std::string SettingsDir() {
    const std::size_t slash = Paths.SettingsFile.find_last_of(PathDelim);
    return slash == std::string::npos ? std::string(".") : Paths.SettingsFile.substr(0, slash);
}

TSettings LoadSettings() {
    TIniFile ini(SettingsFileName());
    if (!ini.SectionExists(SettingsSection)) {
        ini.WriteString(SettingsSection, KeyDataFile, Paths.DefaultDataFile);
        ini.WriteBool(SettingsSection, KeyEvenWeekIsB, true);
    }
    TSettings s;
    s.DataFileName =
        ResolveDataFile(ini.ReadString(SettingsSection, KeyDataFile, Paths.DefaultDataFile), SettingsDir());
    s.EvenWeekIsB = ini.ReadBool(SettingsSection, KeyEvenWeekIsB, true);
    s.Language = ini.ReadString(SettingsSection, KeyLanguage, "Magyar");
    return s;
}

void SaveLanguage(const std::string& name) {
    TIniFile(SettingsFileName()).WriteString(SettingsSection, KeyLanguage, name);
}

void SaveParity(bool evenWeekIsB) {
    TIniFile(SettingsFileName()).WriteBool(SettingsSection, KeyEvenWeekIsB, evenWeekIsB);
}

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsWindowsAbsolute(const std::string& p) {
    return (p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':') || p.starts_with("\\\\");
}

} // namespace

std::string ResolveDataFile(const std::string& dbfn, const std::string& settingsDir) {
#ifdef _WIN32
    (void)settingsDir;
    return dbfn;
#else
    if (dbfn.empty()) return dbfn;
    if (IsWindowsAbsolute(dbfn)) {
        // The folder came over from Windows: its timetable lies beside its settings.
        const std::size_t sep = dbfn.find_last_of("\\/");
        const std::string base = dbfn.substr(sep != std::string::npos ? sep + 1 : 2);
        return base.empty() ? std::string() : settingsDir + PathDelim + base;
    }
    if (dbfn.front() == PathDelim) return dbfn;
    std::string relative = dbfn; // "data\\timetable.dat" written on Windows
    std::replace(relative.begin(), relative.end(), '\\', PathDelim);
    return settingsDir + PathDelim + relative;
#endif
}
