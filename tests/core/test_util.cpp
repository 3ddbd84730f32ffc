#include "test_util.hpp"

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <sys/resource.h>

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
