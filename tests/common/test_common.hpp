// What the core and window tests share: the program's state as at its start, and the
// names and layout of its files.
#pragma once

#include "calendar_lang.hpp"

#include <cstdlib>
#include <string>

// The language file the program ships, data/nyelv.ini, or the copy that tests/as_user.sh
// makes where an ordinary user can read it.
inline const char* const ShippedLanguageFile =
    std::getenv("PELVANTO_LANG_FILE") ? std::getenv("PELVANTO_LANG_FILE") : PELVANTO_LANG_FILE;

// The program's files in its folder.
inline const char* const SettingsFile = "pelvanto.ini";
inline const char* const LanguageFile = "nyelv.ini";
inline const char* const DataFile = "timetable.dat"; // where DBFN points at the first run

// The data file: two 840-byte weeks of five 168-byte days of eight 21-byte slots.
constexpr int DataFileSize = 1680;
int SlotOffset(char week, int day, int lesson);

// The day the window tests run on unless they say otherwise: a Wednesday in week 3.
constexpr TDate TestToday{2025, 1, 15};

// Every module-level variable of the program as at its start, its files in dir
// (without a trailing separator) and the clock set (an empty one: the system's); the
// time of day is the system's.
void ResetProgramState(const std::string& dir, TClock clock = {});
