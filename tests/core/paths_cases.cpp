/*
 * Builds a scratch folder tree for each table case, asks ChooseProgramPaths where the program's
 * files belong, and compares the paths or the error text with the case. SetUp makes Root, Run
 * gives the case a folder below it, and TearDown removes the whole tree. Expected strings keep
 * their "{R}" until Run has set CaseRoot, which Expand reads.
 */
#include "paths_cases.hpp"

#include "test_common.hpp"

#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TProgramPaths BesideIn(const std::string& dir) {
    const std::string prefix = "{R}/" + dir + "/";
    return {prefix + "pelvanto.ini", prefix + "timetable.dat", prefix + "nyelv.ini"};
}

void PathsCaseTest::SetUp() {
    std::string tmpl = (fs::temp_directory_path() / "pelvanto-paths-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a mutable buffer. On failure the
    // assertion leaves SetUp with Root still empty, which TearDown checks.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Root = tmpl;
}

// Links are skipped because fs::permissions follows them and would change the target, which may
// lie outside Root.
void PathsCaseTest::TearDown() {
    if (Root.empty()) return;
    // Read-only folders must be opened up again before their contents can go.
    for (const auto& entry : fs::recursive_directory_iterator(Root))
        if (entry.is_directory() && !entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all);
    fs::remove_all(Root);
}

std::string PathsCaseTest::Expand(const std::string& text) const {
    std::string result = text;
    for (std::size_t at; (at = result.find("{R}")) != std::string::npos;) result.replace(at, 3, CaseRoot.string());
    return result;
}

void PathsCaseTest::Run(const TPathsCase& c) {
    SCOPED_TRACE(c.Name);
    CaseRoot = Root / c.Name; // each case in a tree of its own
    fs::create_directories(CaseRoot / c.ProgramDir);
    for (const std::string& file : c.Files) {
        fs::create_directories((CaseRoot / file).parent_path());
        std::ofstream(CaseRoot / file) << "[Magyar]\r\n";
    }
    // chmod sets the exact mode, such as 0770, whatever the umask is.
    for (const auto& [dir, mode] : c.Modes) {
        fs::create_directories(CaseRoot / dir);
        ::chmod((CaseRoot / dir).c_str(), mode);
    }
    for (const auto& [link, target] : c.Links) {
        fs::create_directories((CaseRoot / link).parent_path());
        fs::create_directory_symlink(Expand(target), CaseRoot / link);
    }
    // This comes last, since an ordinary user can create nothing in a folder once it is 0555.
    for (const std::string& dir : c.ReadOnly)
        fs::permissions(CaseRoot / dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const TEnvironment env = [&](const std::string& name) {
        const auto it = c.Env.find(name);
        return it == c.Env.end() ? std::string() : Expand(it->second);
    };
    // From inside the tree, so that a relative path, if it were taken, would find files.
    TProgramPaths got;
    std::string error;
    try {
        const TWorkingFolder cwd(CaseRoot);
        got = ChooseProgramPaths((CaseRoot / c.ProgramDir).string(), env);
    } catch (const EProgramPathsError& e) {
        error = e.what();
    }
    // A case that expects paths has an empty Error, so an EProgramPathsError fails here and shows
    // its text.
    EXPECT_EQ(error, Expand(c.Error));
    if (!error.empty()) return;
    EXPECT_EQ(got.SettingsFile, Expand(c.Expected.SettingsFile));
    EXPECT_EQ(got.DefaultDataFile, Expand(c.Expected.DefaultDataFile));
    EXPECT_EQ(got.LanguageFile, Expand(c.Expected.LanguageFile));
}
