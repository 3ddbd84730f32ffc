// Run as an ordinary user (tests/as_user.sh): only there does a folder's mode keep its
// owner from writing, which is what tells an installed program from a folder.
#include "paths_cases.hpp"
#include "settings.hpp"
#include "test_util.hpp"
#include "timetable.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class UserPathsTest : public PathsCaseTest {
protected:
    void SetUp() override {
        ASSERT_NE(::geteuid(), 0u) << "runs as root: the privileges were not dropped";
        PathsCaseTest::SetUp();
    }
};

TEST_F(UserPathsTest, ReadOnlyFolders) {
    const std::map<std::string, std::string> home = {{"HOME", "{R}/home"}, {"XDG_DATA_DIRS", "{R}/nowhere"}};
    const TPathsCase cases[] = {
        {"settings-beside", {"app/pelvanto.ini", "app/nyelv.ini"}, {"app"}, "app", home, BesideIn("app")},
        {"language-beside",
         {"app/nyelv.ini"},
         {"app"},
         "app",
         home,
         {"{R}/home/.config/pelvanto/pelvanto.ini", "{R}/home/.local/share/pelvanto/timetable.dat",
          "{R}/app/nyelv.ini"}},
        {"language-in-share",
         {"opt/share/pelvanto/nyelv.ini", "d/pelvanto/nyelv.ini"},
         {"opt/bin"},
         "opt/bin",
         {{"HOME", "{R}/home"}, {"XDG_DATA_DIRS", "{R}/d"}},
         {"{R}/home/.config/pelvanto/pelvanto.ini", "{R}/home/.local/share/pelvanto/timetable.dat",
          "{R}/opt/share/pelvanto/nyelv.ini"}},
        // Relative entries do not count; the first entry that holds the file wins.
        {"language-in-data-dirs",
         {"d2/pelvanto/nyelv.ini", "d3/pelvanto/nyelv.ini"},
         {"bin"},
         "bin",
         {{"HOME", "{R}/home"}, {"XDG_DATA_DIRS", "d2::{R}/d1:{R}/d2/:{R}/d3"}},
         {"{R}/home/.config/pelvanto/pelvanto.ini", "{R}/home/.local/share/pelvanto/timetable.dat",
          "{R}/d2/pelvanto/nyelv.ini"}},
        // No language file anywhere: the place beside the program, which the window
        // then reports as a bad language file.
        {"no-language",
         {},
         {"app"},
         "app",
         home,
         {"{R}/home/.config/pelvanto/pelvanto.ini", "{R}/home/.local/share/pelvanto/timetable.dat",
          "{R}/app/nyelv.ini"}},
    };
    for (const TPathsCase& c : cases) Run(c);
}

// Installed mode keeps its files only in folders of the user's own that no one else may
// write to: another user could plant links there that make the program write to this
// user's files. A link counts by the folder it leads to.
TEST_F(UserPathsTest, FoldersOthersMayWriteAreRefused) {
    const std::vector<std::string> layout = {"usr/share/pelvanto/nyelv.ini"};
    const std::map<std::string, std::string> home = {{"HOME", "{R}/home"}};
    const TProgramPaths installed = {"{R}/home/.config/pelvanto/pelvanto.ini",
                                     "{R}/home/.local/share/pelvanto/timetable.dat",
                                     "{R}/usr/share/pelvanto/nyelv.ini"};
    const std::string config = "{R}/home/.config/pelvanto", data = "{R}/home/.local/share/pelvanto";
    const std::string refused = ": the settings and the timetable are not kept in this folder, because ";
    auto othersMayWrite = [&](const std::string& folder, const char* mode) {
        return folder + refused + "other users may write to it (mode " + mode +
               "). Take their write permission away: chmod go-w " + folder;
    };
    const TPathsCase cases[] = {
        {"own-folders",
         layout,
         {},
         "usr/bin",
         home,
         installed,
         "",
         {{"home/.config/pelvanto", 0700}, {"home/.local/share/pelvanto", 0755}}},
        {"group-may-write",
         layout,
         {},
         "usr/bin",
         home,
         {},
         othersMayWrite(config, "0770"),
         {{"home/.config/pelvanto", 0770}}},
        {"others-may-write",
         layout,
         {},
         "usr/bin",
         home,
         {},
         othersMayWrite(data, "1777"),
         {{"home/.local/share/pelvanto", 01777}}},
        {"link-to-another-users-folder",
         layout,
         {},
         "usr/bin",
         home,
         {},
         config + refused + "it belongs to another user (uid 0).",
         {},
         {{"home/.config/pelvanto", "/"}}},
        {"link-to-an-own-folder",
         layout,
         {},
         "usr/bin",
         home,
         installed,
         "",
         {{"mine", 0700}},
         {{"home/.local/share/pelvanto", "{R}/mine"}}},
    };
    for (const TPathsCase& c : cases) Run(c);
}

// A copy on a read-only medium, or in a folder the user may not write to, with no
// settings of its own: its timetable is the one to start from, and it stays untouched.
TEST_F(UserPathsTest, TheTimetableBesideTheProgramIsTakenAtTheFirstStart) {
    const std::filesystem::path medium = Root / "medium";
    std::filesystem::create_directories(medium);
    std::string record(sizeof(TTimetable), '\0');
    record[0] = 5;
    record.replace(1, 5, "Matek");
    WriteBytes(medium / "timetable.dat", record);
    WriteBytes(medium / "nyelv.ini", "[Magyar]\r\n");
    ASSERT_EQ(::chmod(medium.c_str(), 0555), 0);
    struct stat before {};
    ASSERT_EQ(::stat((medium / "timetable.dat").c_str(), &before), 0);
    const std::string home = (Root / "home").string();
    const TEnvironment env = [&](const std::string& name) { return name == "HOME" ? home : std::string(); };

    const TProgramPaths paths = ChooseProgramPaths(medium.string(), env);
    EXPECT_EQ(paths.SettingsFile, home + "/.config/pelvanto/pelvanto.ini");
    EXPECT_EQ(paths.LanguageFile, (medium / "nyelv.ini").string());
    MakeUserFolders(paths);
    AdoptTimetableBeside(medium.string(), paths);
    ResetProgramState(medium.string());
    SetProgramPaths(paths);
    TTimetable table{};
    ASSERT_EQ(ReadTimetable(LoadSettings().DataFileName, table), TReadResult::Ok);
    EXPECT_EQ(GetLesson(table, 'A', 0, 0), "Matek");
    EXPECT_EQ(ReadBytes(paths.DefaultDataFile), record);

    struct stat after {};
    ASSERT_EQ(::stat((medium / "timetable.dat").c_str(), &after), 0);
    EXPECT_EQ(ReadBytes(medium / "timetable.dat"), record);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_FALSE(std::filesystem::exists(medium / "pelvanto.ini"));

    // Only the first start: later, and for a user who has a timetable, the user's own counts.
    WriteBytes(paths.DefaultDataFile, "mine");
    AdoptTimetableBeside(medium.string(), paths);
    EXPECT_EQ(ReadBytes(paths.DefaultDataFile), "mine");
    std::filesystem::remove(paths.SettingsFile);
    AdoptTimetableBeside(medium.string(), paths);
    EXPECT_EQ(ReadBytes(paths.DefaultDataFile), "mine");
}

} // namespace
