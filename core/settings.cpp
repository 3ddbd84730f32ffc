#include "settings.hpp"

#include "calendar_lang.hpp"
#include "ini.hpp"

namespace {
std::string TheProgramDir;
}

std::string DataFileName;
bool EvenWeekIsB = true;

const char* const SettingsSection = "Default";
const char* const KeyDataFile = "DBFN";
const char* const KeyEvenWeekIsB = "P\xE1ros h\xE9t:B h\xE9t";
const char* const KeyLanguage = "Nyelv";

void SetProgramDir(const std::string& dir) { TheProgramDir = dir; }
const std::string& ProgramDir() { return TheProgramDir; }
std::string SettingsFileName() { return TheProgramDir + PathDelim + "pelvanto.ini"; }

void LoadSettings() {
    TIniFile ini(SettingsFileName());
    const std::string defaultDataFile = TheProgramDir + PathDelim + "timetable.dat";
    if (!ini.SectionExists(SettingsSection)) {
        ini.WriteString(SettingsSection, KeyDataFile, defaultDataFile);
        ini.WriteBool(SettingsSection, KeyEvenWeekIsB, true);
    }
    DataFileName = ini.ReadString(SettingsSection, KeyDataFile, defaultDataFile);
    EvenWeekIsB = ini.ReadBool(SettingsSection, KeyEvenWeekIsB, true);
    CurrentLanguage = ini.ReadString(SettingsSection, KeyLanguage, "Magyar");
}

void SaveLanguage(const std::string& name) {
    TIniFile(SettingsFileName()).WriteString(SettingsSection, KeyLanguage, name);
}

void SaveParity(bool evenWeekIsB) {
    TIniFile(SettingsFileName()).WriteBool(SettingsSection, KeyEvenWeekIsB, evenWeekIsB);
}
