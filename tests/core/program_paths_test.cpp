/*
 * Checks where the program keeps its settings, timetable and language file, from the choice of
 * places to the first run that writes there. The table cases go through the fixture's Run, which
 * compares the outcome of ChooseProgramPaths with the case; the other tests call the path helpers,
 * the environment lookup and MakeUserFolders directly. Some of them change state of the whole
 * process: the chosen paths, environment variables and the umask.
 */
#include "paths_cases.hpp"
#include "program_paths.hpp"
#include "settings.hpp"
#include "test_util.hpp"

#include <sys/stat.h>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// What the installed layout gives when HOME alone decides the user's places. The language file
// comes from the share folder next to bin. "{R}" stays unexpanded until Run, so one constant
// serves several cases.
const TProgramPaths InstalledUnderHome = {"{R}/home/.config/pelvanto/pelvanto.ini",
                                          "{R}/home/.local/share/pelvanto/timetable.dat",
                                          "{R}/usr/share/pelvanto/nyelv.ini"};

// These cases hold whoever runs them, root included: a folder the user may write to, or
// the installed layout, which decides even where root could write beside the program.
TEST_F(PathsCaseTest, WritableFoldersAndTheInstalledLayout) {
    // An entry with an error text leaves its expected paths empty, because Run returns before
    // comparing them. In "no-home" XDG_CONFIG_HOME places the settings, yet nothing places the
    // timetable, so the whole choice fails; "xdg-homes-without-home" sets both and needs no HOME.
    // The slash that ends "{R}/cfg/" must not be doubled in the result.
    const TPathsCase cases[] = {
        {"folder-with-language", {"app/nyelv.ini"}, {}, "app", {{"HOME", "{R}/home"}}, BesideIn("app")},
        {"bare-folder", {}, {}, "app", {{"HOME", "{R}/home"}}, BesideIn("app")},
        {"copied-from-windows",
         {"app/pelvanto.ini", "app/nyelv.ini", "app/timetable.dat"},
         {},
         "app",
         {{"HOME", "{R}/home"}},
         BesideIn("app")},
        // A folder run before keeps running as a folder, even in the installed layout.
        {"settings-in-installed-layout",
         {"usr/bin/pelvanto.ini", "usr/share/pelvanto/nyelv.ini"},
         {},
         "usr/bin",
         {{"HOME", "{R}/home"}},
         BesideIn("usr/bin")},
        {"installed-layout",
         {"usr/share/pelvanto/nyelv.ini"},
         {},
         "usr/bin",
         {{"HOME", "{R}/home"}, {"XDG_DATA_DIRS", "{R}/elsewhere"}},
         InstalledUnderHome},
        // The language file that lies beside the program keeps it a folder.
        {"language-beside-and-in-share",
         {"usr/bin/nyelv.ini", "usr/share/pelvanto/nyelv.ini"},
         {},
         "usr/bin",
         {{"HOME", "{R}/home"}},
         BesideIn("usr/bin")},
        {"xdg-homes",
         {"usr/share/pelvanto/nyelv.ini"},
         {},
         "usr/bin",
         {{"HOME", "{R}/home"}, {"XDG_CONFIG_HOME", "{R}/cfg/"}, {"XDG_DATA_HOME", "{R}/data"}},
         {"{R}/cfg/pelvanto/pelvanto.ini", "{R}/data/pelvanto/timetable.dat", "{R}/usr/share/pelvanto/nyelv.ini"}},
        {"relative-xdg-homes-ignored",
         {"usr/share/pelvanto/nyelv.ini"},
         {},
         "usr/bin",
         {{"HOME", "{R}/home"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "./data"}},
         InstalledUnderHome},
        {"xdg-homes-without-home",
         {"usr/share/pelvanto/nyelv.ini"},
         {},
         "usr/bin",
         {{"XDG_CONFIG_HOME", "{R}/cfg"}, {"XDG_DATA_HOME", "{R}/data"}},
         {"{R}/cfg/pelvanto/pelvanto.ini", "{R}/data/pelvanto/timetable.dat", "{R}/usr/share/pelvanto/nyelv.ini"}},
        // Nowhere of the user's own to write, and the program's folder is no place for
        // one user's files (root could write there, and every other user would read them).
        {"relative-home",
         {"usr/share/pelvanto/nyelv.ini"},
         {},
         "usr/bin",
         {{"HOME", "relative"}},
         {},
         "No home folder to keep the settings and the timetable in: HOME is \"relative\", not an absolute path. "
         "Set HOME to your home folder."},
        {"no-home",
         {"usr/share/pelvanto/nyelv.ini"},
         {},
         "usr/bin",
         {{"XDG_CONFIG_HOME", "{R}/cfg"}},
         {},
         "No home folder to keep the settings and the timetable in: HOME is not set. Set HOME to your home folder."},
    };
    // Each name becomes a folder below the same Root, so names must differ or one case would find
    // another's files.
    for (const TPathsCase& c : cases) Run(c);
}

TEST(ProgramPaths, JoinAndParent) {
    // Slashes ending the folder shrink to one, and an empty folder adds none: "" with
    // "timetable.dat" stays relative instead of becoming "/timetable.dat".
    const std::tuple<const char*, const char*, const char*> joins[] = {
        {"/opt/app", "nyelv.ini", "/opt/app/nyelv.ini"}, {"/opt/app//", "nyelv.ini", "/opt/app/nyelv.ini"},
        {"/", "pelvanto.ini", "/pelvanto.ini"},          {"cfg", "data/timetable.dat", "cfg/data/timetable.dat"},
        {"", "timetable.dat", "timetable.dat"},
    };
    for (auto [dir, name, expected] : joins) EXPECT_EQ(JoinPath(dir, name), expected) << dir << " + " << name;
    // A trailing slash does not count as an empty last part, so "/opt/app/bin/" gives "/opt/app".
    // The root is its own parent, and a bare name gives ".", which still works as a folder.
    const std::pair<const char*, const char*> parents[] = {
        {"/home/anna/.config/pelvanto.ini", "/home/anna/.config"},
        {"/opt/app/bin/", "/opt/app"},
        {"/opt//bin", "/opt"},
        {"/pelvanto.ini", "/"},
        {"/", "/"},
        {"cfg/pelvanto.ini", "cfg"},
        {"pelvanto.ini", "."},
        {"", "."},
    };
    for (auto [path, expected] : parents) EXPECT_EQ(ParentDir(path), expected) << path;
}

TEST(ProgramPaths, SettingsFolder) {
    // The paths are global to the process, so they are put back at the end for the tests that
    // follow.
    const TProgramPaths saved = ProgramPaths();
    const std::pair<const char*, const char*> cases[] = {
        {"/home/anna/.config/pelvanto/pelvanto.ini", "/home/anna/.config/pelvanto"},
        {"/pelvanto.ini", "/"},
        {"pelvanto.ini", "."},
    };
    for (auto [settings, folder] : cases) {
        SetProgramPaths({settings, "", ""});
        EXPECT_EQ(SettingsFileName(), settings);
        EXPECT_EQ(SettingsDir(), folder) << settings;
    }
    SetProgramPaths(saved);
}

TEST(ProgramPaths, SystemEnvironmentFallsBackToThePasswordDatabaseForHome) {
    const char* saved = std::getenv("HOME");
    // Copied because changing the environment may invalidate the pointer from getenv; afterwards
    // saved only tells whether HOME was set.
    const std::string home = saved ? saved : "";
    setenv("PELVANTO_TEST_VARIABLE", "value", 1);
    EXPECT_EQ(SystemEnvironment("PELVANTO_TEST_VARIABLE"), "value");
    unsetenv("PELVANTO_TEST_VARIABLE");
    EXPECT_EQ(SystemEnvironment("PELVANTO_TEST_VARIABLE"), "");
    unsetenv("HOME");
    const std::string fallback = SystemEnvironment("HOME");
    // HOME is put back before the result is checked, and stays unset if it was unset at the start.
    if (saved) setenv("HOME", home.c_str(), 1);
    EXPECT_TRUE(fallback.starts_with('/')) << fallback;
}

using UserFoldersTest = ProgramDirTest;

TEST_F(UserFoldersTest, CreatesOnlyMissingFoldersPrivateAndTheFirstRunWritesThere) {
    const fs::path home = Dir / "home";
    // The folders that exist beforehand get modes other than 0700, so that a change to either
    // would show.
    fs::create_directories(home / ".config");
    ::chmod(home.c_str(), 0755);
    ::chmod((home / ".config").c_str(), 0750);
    // Under umask 022 a folder made with mode 0777 would end as 0755, so the 0700 expected below
    // cannot come from the mask.
    const mode_t savedMask = ::umask(022);
    const TProgramPaths paths = {(home / ".config/pelvanto/pelvanto.ini").string(),
                                 (home / ".local/share/pelvanto/timetable.dat").string(), Path("nyelv.ini").string()};
    MakeUserFolders(paths);
    ::umask(savedMask);

    EXPECT_EQ(ModeOf(home), 0755u);
    EXPECT_EQ(ModeOf(home / ".config"), 0750u);
    for (const char* made : {".config/pelvanto", ".local", ".local/share", ".local/share/pelvanto"})
        EXPECT_EQ(ModeOf(home / made), 0700u) << made;
    EXPECT_FALSE(fs::exists(paths.SettingsFile));
    EXPECT_FALSE(fs::exists(paths.DefaultDataFile));

    // LoadSettings finds its file through the process-wide paths, so they must be set first.
    SetProgramPaths(paths);
    const TSettings s = LoadSettings();
    EXPECT_EQ(s.DataFileName, paths.DefaultDataFile);
    // Compared byte for byte: CRLF line ends, accented letters as single bytes rather than UTF-8,
    // and the full timetable path in DBFN.
    EXPECT_EQ(ReadBytes(paths.SettingsFile),
              "[Default]\r\nDBFN=" + paths.DefaultDataFile + "\r\nP\xE1ros h\xE9t:B h\xE9t=1\r\nH\xE9tf\xF5t\xF5l=1\r\n");
}

} // namespace
