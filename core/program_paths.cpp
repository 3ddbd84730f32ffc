/*
 * Picks the places of the settings, the timetable and the language file, and holds the choice for
 * the rest of the program. ChooseProgramPaths only looks and decides: it creates nothing, and
 * takes its variables through the env function it is given. SetProgramPaths then stores a choice
 * in one shared variable, which the getters read. MakeUserFolders has to come before
 * AdoptTimetableBeside, which writes into the folders it makes, and both belong before the first
 * save of the settings, since an existing settings file ends the adoption.
 */
#include "program_paths.hpp"

#include "path_names.hpp"

#include "safe_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Holds empty strings until SetProgramPaths runs; SettingsDir then answers ".". ProgramPaths hands
// out a reference to it, so a later set changes what holders of that reference see.
TProgramPaths Paths;

const char* const ProgramFolder = "pelvanto";

// Follows links, so a dangling link counts as missing, and so does a path that may not be
// searched.
bool Exists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// base/pelvanto/file
std::string InProgramFolder(const std::string& base, const std::string& file) {
    return JoinPath(JoinPath(base, ProgramFolder), file);
}

// XDG folders count only when given as absolute paths; anything else is ignored.
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// An unset or relative variable falls back on the folder under home. An empty result means that
// home was no absolute path either.
std::string BaseDir(const TEnvironment& env, const char* variable, const std::string& home, const char* underHome) {
    const std::string value = env(variable);
    if (IsAbsolute(value)) return value;
    return IsAbsolute(home) ? JoinPath(home, underHome) : std::string();
}

std::vector<std::string> DataDirs(const TEnvironment& env) {
    std::string list = env("XDG_DATA_DIRS");
    if (list.empty()) list = "/usr/local/share:/usr/share";
    std::vector<std::string> dirs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = list.find(':', start);
        // At the last entry colon is npos, and the huge count takes the rest of the list. "/a::/b"
        // gives "/a" and "/b", as the empty part between is not absolute.
        const std::string dir = list.substr(start, colon - start);
        if (IsAbsolute(dir)) dirs.push_back(dir);
        if (colon == std::string::npos) return dirs;
        start = colon + 1;
    }
}

// ../share/pelvanto/nyelv.ini from the program, so that an installed tree can be moved.
std::string SharedLanguageFile(const std::string& programDir) {
    return InProgramFolder(JoinPath(ParentDir(programDir), "share"), "nyelv.ini");
}

std::string InstalledLanguageFile(const std::string& programDir, const TEnvironment& env) {
    std::vector<std::string> candidates = {JoinPath(programDir, "nyelv.ini"), SharedLanguageFile(programDir)};
    for (const std::string& dir : DataDirs(env)) candidates.push_back(InProgramFolder(dir, "nyelv.ini"));
    for (const std::string& file : candidates)
        if (Exists(file)) return file;
    // With no language file anywhere the place beside the program is named, so the result is never
    // empty.
    return candidates.front();
}

EProgramPathsError NoHomeError(const std::string& home) {
    return home.empty() ? EProgramPathsError(TText::NoHomeSet, {}) : EProgramPathsError(TText::NoHomeFolder, {home});
}

// As ssh does with its folders: only a folder of the user's own that no one else may
// write to is trusted. A link must be the user's own, and so must the folder it leads to.
void CheckOwnFolder(const std::string& folder) {
    struct stat link, st;
    if (::lstat(folder.c_str(), &link) != 0) return; // made later, with mode 0700
    // lstat saw the link itself, stat sees what it leads to; for a plain folder the two agree.
    // When stat fails, as on a dangling link, the link's owner is simply compared twice.
    const bool reached = ::stat(folder.c_str(), &st) == 0;
    for (const struct stat* s : {&link, reached ? &st : &link})
        if (s->st_uid != ::geteuid())
            throw EProgramPathsError(TText::FolderOfAnother, {folder, std::to_string(s->st_uid)});
    // Only the target's mode counts, since a link's own bits say nothing about who may write. 0755
    // passes; 0775 has the group's write bit and is refused.
    if (reached && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw EProgramPathsError(TText::FolderOpenToOthers, {folder, mode});
    }
}

} // namespace

TProgramPaths PathsBeside(const std::string& dir) {
    return {JoinPath(dir, "pelvanto.ini"), JoinPath(dir, "timetable.dat"), JoinPath(dir, "nyelv.ini")};
}

void SetProgramPaths(TProgramPaths paths) { Paths = std::move(paths); }
const TProgramPaths& ProgramPaths() { return Paths; }
std::string SettingsFileName() { return Paths.SettingsFile; }
std::string SettingsDir() { return ParentDir(Paths.SettingsFile); }

std::string SystemEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value && *value) return value;
    if (name == "HOME") {
        // The strings of entry lie in this buffer, so pw_dir must be copied into the result before
        // the buffer goes.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            return found->pw_dir;
    }
    return {};
}

TProgramPaths ChooseProgramPaths(const std::string& programDir, const TEnvironment& env) {
    const TProgramPaths beside = PathsBeside(programDir);
    if (Exists(beside.SettingsFile)) return beside;
    // Root may write anywhere, and a user may install the system layout into a folder of
    // their own: a program that lies in that layout is still an installed one.
    const bool installedLayout = !Exists(beside.LanguageFile) && Exists(SharedLanguageFile(programDir));
    if (!installedLayout && ::access(programDir.c_str(), W_OK) == 0) return beside;

    const std::string home = env("HOME");
    const std::string config = BaseDir(env, "XDG_CONFIG_HOME", home, ".config");
    const std::string data = BaseDir(env, "XDG_DATA_HOME", home, ".local/share");
    // Home matters only where a variable fell back on it: with both XDG folders absolute, a
    // missing home is no error.
    if (config.empty() || data.empty()) throw NoHomeError(home);
    const TProgramPaths installed = {InProgramFolder(config, "pelvanto.ini"), InProgramFolder(data, "timetable.dat"),
                                     InstalledLanguageFile(programDir, env)};
    CheckOwnFolder(ParentDir(installed.SettingsFile));
    CheckOwnFolder(ParentDir(installed.DefaultDataFile));
    return installed;
}

void MakeUserFolders(const TProgramPaths& paths) {
    for (const std::string& file : {paths.SettingsFile, paths.DefaultDataFile}) {
        const std::string folder = ParentDir(file);
        // Each folder on the way, from the top: "/home", "/home/user", ...
        for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
            // In the last round end is npos and part is the whole folder, so the test for npos
            // must come after the mkdir. The search starts at 1 because a leading '/' would give
            // an empty part.
            const std::string part = folder.substr(0, end);
            // EEXIST means someone else made the folder after the test, which is as good. Another
            // error ends the walk for this file only.
            if (!Exists(part) && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) break;
            if (end == std::string::npos) break;
        }
    }
}

void AdoptTimetableBeside(const std::string& programDir, const TProgramPaths& paths) {
    const TProgramPaths beside = PathsBeside(programDir);
    // Equal settings paths mean folder mode, where source and target would be the same file.
    if (paths.SettingsFile == beside.SettingsFile || Exists(paths.SettingsFile) || Exists(paths.DefaultDataFile))
        return;
    std::string bytes;
    if (ReadWholeFile(beside.DefaultDataFile, bytes) == TReadStatus::Read)
        SafeReplaceFile(paths.DefaultDataFile, bytes);
}
