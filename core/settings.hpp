// The settings file "pelvanto.ini": where the timetable lies, which weeks are B weeks,
// and the language the window speaks.
#pragma once

#include <string>

extern std::string DataFileName;
extern bool EvenWeekIsB;

extern const char* const SettingsSection; // "Default"
extern const char* const KeyDataFile;     // "DBFN"
extern const char* const KeyEvenWeekIsB;  // "Páros hét:B hét" in Windows-1250
extern const char* const KeyLanguage;     // "Nyelv"

struct TSettings {
    std::string DataFileName; // DBFN, made into a path of this system (ResolveDataFile)
    bool EvenWeekIsB = true;
    std::string Language;
};

// Reads the three settings; creates the file on the first run.
TSettings LoadSettings();
void SaveLanguage(const std::string& name);
void SaveParity(bool evenWeekIsB);

// DBFN as this system opens it. A Windows absolute path (a drive letter and colon, or a
// leading double backslash) means the file of that base name in the settings folder; a
// relative path is read against the settings folder; an empty one stays empty.
std::string ResolveDataFile(const std::string& dbfn, const std::string& settingsDir);
