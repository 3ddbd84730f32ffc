// Run as an ordinary user (tests/as_user.sh): only there does a folder's mode keep its
// owner from writing, which is what tells an installed program from a folder.
#include "paths_cases.hpp"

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

} // namespace
