#include "program_paths.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char* const ProgramFolder = "pelvanto";

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string Join(std::string dir, const std::string& name) {
    while (dir.size() > 1 && dir.back() == PathDelim) dir.pop_back();
    if (dir.empty() || dir.back() != PathDelim) dir += PathDelim;
    return dir + name;
}

// XDG folders count only when given as absolute paths; anything else is ignored.
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string BaseDir(const TEnvironment& env, const char* variable, const std::string& home, const char* underHome) {
    const std::string value = env(variable);
    if (IsAbsolute(value)) return value;
    return IsAbsolute(home) ? Join(home, underHome) : std::string();
}

std::vector<std::string> DataDirs(const TEnvironment& env) {
    std::string list = env("XDG_DATA_DIRS");
    if (list.empty()) list = "/usr/local/share:/usr/share";
    std::vector<std::string> dirs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = list.find(':', start);
        const std::string dir = list.substr(start, colon - start);
        if (IsAbsolute(dir)) dirs.push_back(dir);
        if (colon == std::string::npos) return dirs;
        start = colon + 1;
    }
}

// ../share/pelvanto/nyelv.ini from the program, so that an installed tree can be moved.
std::string SharedLanguageFile(const std::string& programDir) {
    return (fs::path(programDir) / ".." / "share" / ProgramFolder / "nyelv.ini").lexically_normal().string();
}

std::string InstalledLanguageFile(const std::string& programDir, const TEnvironment& env) {
    std::vector<std::string> candidates = {Join(programDir, "nyelv.ini"), SharedLanguageFile(programDir)};
    for (const std::string& dir : DataDirs(env)) candidates.push_back(Join(Join(dir, ProgramFolder), "nyelv.ini"));
    for (const std::string& file : candidates)
        if (Exists(file)) return file;
    return candidates.front();
}

} // namespace

std::string SystemEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value && *value) return value;
#ifndef _WIN32
    if (name == "HOME") {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            return found->pw_dir;
    }
#endif
    return {};
}

TProgramPaths ChooseProgramPaths(const std::string& programDir, const TEnvironment& env) {
    const TProgramPaths beside = PathsBeside(programDir);
#ifdef _WIN32
    // Windows itself redirects the writes under a protected folder to the user's own.
    (void)env;
    return beside;
#else
    if (Exists(beside.SettingsFile)) return beside;
    // Root may write anywhere, and a user may install the system layout into a folder of
    // their own: a program that lies in that layout is still an installed one.
    const bool installedLayout = !Exists(beside.LanguageFile) && Exists(SharedLanguageFile(programDir));
    if (!installedLayout && ::access(programDir.c_str(), W_OK) == 0) return beside;

    const std::string home = env("HOME");
    const std::string config = BaseDir(env, "XDG_CONFIG_HOME", home, ".config");
    const std::string data = BaseDir(env, "XDG_DATA_HOME", home, ".local/share");
    if (config.empty() || data.empty()) return beside; // no home: its writes report the error
    return {Join(Join(config, ProgramFolder), "pelvanto.ini"), Join(Join(data, ProgramFolder), "timetable.dat"),
            InstalledLanguageFile(programDir, env)};
#endif
}

void MakeUserFolders(const TProgramPaths& paths) {
#ifdef _WIN32
    (void)paths;
#else
    for (const std::string& file : {paths.SettingsFile, paths.DefaultDataFile}) {
        fs::path folder;
        for (const fs::path& part : fs::path(file).parent_path()) {
            folder /= part;
            if (!Exists(folder.string()) && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) break;
        }
    }
#endif
}
