// What the core and window tests share: the program's state as at its start, the
// names and layout of its files, and helpers for errors, files and the working folder.
#pragma once

#include "calendar.hpp"
#include "language.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/types.h>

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
// (without a trailing separator).
void ResetProgramState(const std::string& dir);

// The message of the exception that call throws; empty when it throws none.
template <class Call> std::string ErrorOf(Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// A file's permission bits; throws when the file cannot be examined.
mode_t ModeOf(const std::filesystem::path& path);

// Which file a path names and when it was last written: an unchanged stamp means the
// file was not written again, not even with the same bytes. Throws for a missing file.
struct TFileStamp {
    explicit TFileStamp(const std::filesystem::path& path);
    bool operator==(const TFileStamp&) const = default;

    dev_t Device = 0;
    ino_t Inode = 0;
    long long Seconds = 0;
    long Nanoseconds = 0;
};

// Makes folder the working directory while it lives; the old one comes back however
// the test leaves.
class TWorkingFolder {
public:
    explicit TWorkingFolder(const std::filesystem::path& folder);
    ~TWorkingFolder();
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    std::filesystem::path Saved;
};
