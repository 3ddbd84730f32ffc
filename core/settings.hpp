// The settings file "pelvanto.ini": where the timetable lies, which weeks are B weeks,
// the language the window speaks, and whether weeks begin on Monday.
#pragma once

#include <string>

extern const char* const SettingsSection; // "Default"
extern const char* const KeyDataFile;     // "DBFN"
extern const char* const KeyEvenWeekIsB;  // "Páros hét:B hét" in Windows-1250
extern const char* const KeyLanguage;     // "Nyelv"
extern const char* const KeyMondayWeeks;  // "Hétfőtől" in Windows-1250

struct TSettings {
    std::string DataFileName; // DBFN, made into a path of this system (ResolveDataFile)
    bool EvenWeekIsB = true;
    std::string Language;
    // Missing in files of the older Windows program, which keep their day-of-year weeks.
    bool MondayWeeks = false;
};

// Reads the settings; creates the file on the first run.
TSettings LoadSettings();
void SaveLanguage(const std::string& name);
void SaveParity(bool evenWeekIsB);
void SaveMondayWeeks(bool mondayWeeks);

// DBFN as this system opens it. A Windows absolute path (a drive letter and colon, or a
// leading double backslash) means the file of that base name in the settings folder; a
// relative path is read against the settings folder; an empty one stays empty.
std::string ResolveDataFile(const std::string& dbfn, const std::string& settingsDir);
