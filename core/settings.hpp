// The settings file "pelvanto.ini" beside the program.
#pragma once

#include <string>

#ifdef _WIN32
constexpr char PathDelim = '\\';
#else
constexpr char PathDelim = '/';
#endif

// Set once by the program entry from the executable's own location (no trailing separator).
void SetProgramDir(const std::string& dir);
const std::string& ProgramDir();
std::string SettingsFileName();

extern std::string DataFileName;
extern bool EvenWeekIsB;

extern const char* const SettingsSection; // "Default"
extern const char* const KeyDataFile;     // "DBFN"
extern const char* const KeyEvenWeekIsB;  // "Páros hét:B hét" in Windows-1250
extern const char* const KeyLanguage;     // "Nyelv"

// Reads DataFileName, EvenWeekIsB and CurrentLanguage; creates the file on first run.
void LoadSettings();
void SaveLanguage(const std::string& name);
void SaveParity(bool evenWeekIsB);
