/*
 * Puts the program's state back to a known start, and reads permissions and write stamps through
 * one stat helper that throws on failure.
 */
#include "test_common.hpp"

#include "program_paths.hpp"
#include "settings.hpp"
#include "timetable.hpp"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

namespace {

struct stat StatOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw std::system_error(errno, std::generic_category(), path.string());
    return info;
}

} // namespace

// Any week but 'A' counts as the second: 'B', day 1, lesson 2 gives 840 + 168 + 42 = 1050.
int SlotOffset(char week, int day, int lesson) { return (week == 'A' ? 0 : 840) + day * 168 + lesson * 21; }

void ResetProgramState(const std::string& dir) {
    LangFileName.clear();
    CurrentLanguage = "Default";
    SetProgramPaths(PathsBeside(dir));
}

// The mask drops the file type but keeps setuid, setgid and sticky.
mode_t ModeOf(const std::filesystem::path& path) { return StatOf(path).st_mode & 07777; }

TFileStamp::TFileStamp(const std::filesystem::path& path) {
    const struct stat info = StatOf(path);
    Device = info.st_dev;
    Inode = info.st_ino;
    Seconds = info.st_mtim.tv_sec;
    Nanoseconds = info.st_mtim.tv_nsec;
}

// Saved is set before the change; if the change throws, the destructor does not run and the old
// folder is still current.
TWorkingFolder::TWorkingFolder(const std::filesystem::path& folder) : Saved(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

TWorkingFolder::~TWorkingFolder() {
    std::error_code ignored; // a destructor may not throw; the folder was ours a moment ago
    std::filesystem::current_path(Saved, ignored);
}
