/*
 * Loads the user's settings from an INI file, filling in a fresh one first, and saves single
 * choices back. LoadSettings writes starting values when the section is missing, then reads every
 * value by the same path whether the file is new or old. The data file's path goes through
 * ResolveDataFile, which makes it usable here even if it was written on Windows. Each Save
 * function opens the file anew and writes just its own key.
 */
#include "settings.hpp"

#include "ini.hpp"
#include "program_paths.hpp"

#include <algorithm>

const char* const SettingsSection = "Default";
const char* const KeyDataFile = "DBFN";
const char* const KeyEvenWeekIsB = "P\xE1ros h\xE9t:B h\xE9t";
const char* const KeyLanguage = "Nyelv";
const char* const KeyMondayWeeks = "H\xE9tf\xF5t\xF5l";

TSettings LoadSettings() {
    const std::string& defaultDataFile = ProgramPaths().DefaultDataFile;
    TIniFile ini(SettingsFileName());
    if (!ini.SectionExists(SettingsSection)) {
        ini.WriteString(SettingsSection, KeyDataFile, defaultDataFile);
        ini.WriteBool(SettingsSection, KeyEvenWeekIsB, true);
        // A new user's weeks begin on Monday; a file without the key is the older
        // program's, and keeps its day-of-year weeks.
        ini.WriteBool(SettingsSection, KeyMondayWeeks, true);
    }
    TSettings s;
    s.DataFileName = ResolveDataFile(ini.ReadString(SettingsSection, KeyDataFile, defaultDataFile), SettingsDir());
    s.EvenWeekIsB = ini.ReadBool(SettingsSection, KeyEvenWeekIsB, true);
    s.Language = ini.ReadString(SettingsSection, KeyLanguage, "Magyar");
    s.MondayWeeks = ini.ReadBool(SettingsSection, KeyMondayWeeks, false);
    return s;
}

void SaveLanguage(const std::string& name) {
    TIniFile(SettingsFileName()).WriteString(SettingsSection, KeyLanguage, name);
}

void SaveParity(bool evenWeekIsB) {
    TIniFile(SettingsFileName()).WriteBool(SettingsSection, KeyEvenWeekIsB, evenWeekIsB);
}

void SaveMondayWeeks(bool mondayWeeks) {
    TIniFile(SettingsFileName()).WriteBool(SettingsSection, KeyMondayWeeks, mondayWeeks);
}

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsWindowsAbsolute(const std::string& p) {
    return (p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':') || p.starts_with("\\\\");
}

} // namespace

std::string ResolveDataFile(const std::string& dbfn, const std::string& settingsDir) {
    // An empty path stays empty and is not joined to the settings folder.
    if (dbfn.empty()) return dbfn;
    if (IsWindowsAbsolute(dbfn)) {
        // The folder came over from Windows: its timetable lies beside its settings.
        const std::size_t sep = dbfn.find_last_of("\\/");
        // "C:\School\timetable.dat" gives "timetable.dat". "C:timetable.dat" has no separator, so
        // the two characters of the drive are cut instead. A path ending in a separator names no
        // file and gives an empty result.
        const std::string base = dbfn.substr(sep != std::string::npos ? sep + 1 : 2);
        return base.empty() ? std::string() : JoinPath(settingsDir, base);
    }
    if (dbfn.front() == '/') return dbfn;
    std::string relative = dbfn; // "data\\timetable.dat" written on Windows
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return JoinPath(settingsDir, relative);
}
