#include "test_util.hpp"

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Listing(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

void ProgramDirTest::SetUp() {
    // Some tests hand the folder to a second user, who cannot pass through a caller's own
    // private temporary folder (TMPDIR made by mktemp is 0700): then the shared one serves.
    std::filesystem::path temporary = std::filesystem::temp_directory_path();
    if ((std::filesystem::status(temporary).permissions() & std::filesystem::perms::others_exec) ==
        std::filesystem::perms::none)
        temporary = "/tmp";
    std::string tmpl = (temporary / "pelvanto-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Dir = tmpl;
    ResetProgramState(Dir.string());
}

void ProgramDirTest::TearDown() { std::filesystem::remove_all(Dir); }

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of killing the process
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    Saved = limit.rlim_cur;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = Saved;
    setrlimit(RLIMIT_FSIZE, &limit);
}

void AsUser(unsigned uid, const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0 ||
            ::geteuid() != uid)
            ::_exit(3);
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "thrown as user " << uid << ": " << e.what();
        }
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "the child did not become user " << uid;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a check failed as user " << uid << " (see above)";
}
