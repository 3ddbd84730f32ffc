// A save stopped at each of its calls to the system in turn: the process killed there,
// or the call failing. Whatever the call, the file holds the old bytes or the new ones.
// The calls are caught by defining them here, ahead of the C library's; the saves run in
// a forked child, so that a kill ends only the child. This program runs as an ordinary
// user (tests/as_user.sh): a folder that refuses new files, which makes a save write in
// place, refuses nothing to root.
#include "day_changes.hpp"
#include "program_paths.hpp"
#include "settings.hpp"
#include "test_util.hpp"
#include "timetable.hpp"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Shared with the forked child: which call to strike and how, and the call struck.
struct TFault {
    int At;    // the At-th call after arming, counting from 1
    int Error; // the call fails with this error; 0: the process is killed before the call
    char Struck[16];
};
TFault* const Fault =
    static_cast<TFault*>(::mmap(nullptr, sizeof(TFault), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
bool Armed = false; // in the child only
int Calls = 0;

bool Strike(const char* call) {
    if (!Armed || ++Calls != Fault->At) return false;
    std::snprintf(Fault->Struck, sizeof Fault->Struck, "%s", call);
    if (Fault->Error == 0) ::raise(SIGKILL);
    errno = Fault->Error;
    return true;
}

template <class F> F* Real(const char* name) { return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name)); }

} // namespace

// Each call goes to the C library's own unless it is the one to strike.
#define PASS(name, ...)                                                                                                \
    do {                                                                                                               \
        if (Strike(#name)) return -1;                                                                                  \
        static auto* const real = Real<decltype(::name)>(#name);                                                       \
        return real(__VA_ARGS__);                                                                                      \
    } while (0)

extern "C" {
int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list rest;
        va_start(rest, flags);
        mode = va_arg(rest, mode_t);
        va_end(rest);
    }
    PASS(open, path, flags, mode);
}
int stat(const char* path, struct stat* st) noexcept { PASS(stat, path, st); }
int lstat(const char* path, struct stat* st) noexcept { PASS(lstat, path, st); }
int fstat(int fd, struct stat* st) noexcept { PASS(fstat, fd, st); }
ssize_t readlink(const char* path, char* buffer, size_t size) noexcept { PASS(readlink, path, buffer, size); }
ssize_t read(int fd, void* buffer, size_t size) { PASS(read, fd, buffer, size); }
ssize_t write(int fd, const void* buffer, size_t size) { PASS(write, fd, buffer, size); }
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t at) { PASS(pwrite, fd, buffer, size, at); }
off_t lseek(int fd, off_t at, int whence) noexcept { PASS(lseek, fd, at, whence); }
int ftruncate(int fd, off_t size) noexcept { PASS(ftruncate, fd, size); }
int fsync(int fd) { PASS(fsync, fd); }
int fchmod(int fd, mode_t mode) noexcept { PASS(fchmod, fd, mode); }
int fchown(int fd, uid_t user, gid_t group) noexcept { PASS(fchown, fd, user, group); }
int rename(const char* from, const char* to) noexcept { PASS(rename, from, to); }
int unlink(const char* path) noexcept { PASS(unlink, path); }
int close(int fd) { PASS(close, fd); }
}

namespace {

namespace fs = std::filesystem;

struct TRun {
    std::string Struck; // empty: the save made fewer calls than the fault waited for
    bool Killed = false;
    bool Failed = false; // the save reported an error
};

TRun RunSave(int at, int error, const std::function<void()>& save) {
    *Fault = {at, error, {}};
    const pid_t child = ::fork();
    if (child == 0) {
        Armed = true;
        bool failed = false;
        try {
            save();
        } catch (...) {
            failed = true;
        }
        ::_exit(failed ? 1 : 0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return {Fault->Struck, WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
            WIFEXITED(status) && WEXITSTATUS(status) == 1};
}

std::string Bytes(const TTimetable& table) { return std::string(reinterpret_cast<const char*>(&table), sizeof table); }

class SaveFaultTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ASSERT_NE(Fault, MAP_FAILED);
        ASSERT_NE(::geteuid(), 0u) << "still root: tests/as_user.sh runs this as an ordinary user";
        ProgramDirTest::SetUp();
    }
    void TearDown() override {
        fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add);
        ProgramDirTest::TearDown();
    }
};

TEST_F(SaveFaultTest, EveryCallOfASaveKilledOrFailing) {
    TTimetable newTable{};
    for (std::size_t i = 0; i < sizeof newTable; ++i) reinterpret_cast<unsigned char*>(&newTable)[i] = 'n';
    const std::string oldRecord(DataFileSize, 'o');
    const std::string longValue(300, 'x');
    const std::string oldIni = "[Default]\r\nNyelv=" + longValue + "\r\nDBFN=t.dat\r\n";
    const std::string newIni = "[Default]\r\nNyelv=Magyar\r\nDBFN=t.dat\r\n";
    // A change for one date; the save also drops a change more than 30 days past.
    SetClock([] { return TMoment{{2027, 1, 12}, {}}; });
    const std::string changes = Path(DayChangesName).string();
    const std::string oldChanges = "[2026-11-02]\r\n1=aged out at this save\r\n[2027-01-11]\r\n5=\r\n";
    const std::string newChanges = "[2027-01-11]\r\n5=\r\n[2027-01-12]\r\n3=Fizika 12\r\n";
    auto setChange = [&] { SetDayChange(changes, {2027, 1, 12}, 2, "Fizika 12"); };

    struct TCase {
        const char* What;
        bool InPlace; // the folder refuses new files
        std::string File, Old, New;
        std::function<void()> Save;
    };
    const TCase cases[] = {
        {"timetable, new file renamed over it", false, Path(DataFile).string(), oldRecord, Bytes(newTable),
         [&] { WriteTimetable(Path(DataFile).string(), newTable); }},
        {"timetable, in place", true, Path(DataFile).string(), oldRecord, Bytes(newTable),
         [&] { WriteTimetable(Path(DataFile).string(), newTable); }},
        {"settings, new file renamed over it", false, SettingsFileName(), oldIni, newIni,
         [] { SaveLanguage("Magyar"); }},
        {"settings, in place", true, SettingsFileName(), oldIni, newIni, [] { SaveLanguage("Magyar"); }},
        {"day changes, new file renamed over it", false, changes, oldChanges, newChanges, setChange},
        {"day changes, in place", true, changes, oldChanges, newChanges, setChange},
    };
    for (const TCase& c : cases) {
        // In place, a longer old file is cut only after the new bytes are written.
        auto acceptable = [&](const std::string& bytes) {
            return bytes == c.Old || bytes == c.New ||
                   (c.InPlace && bytes.size() == c.Old.size() && bytes.starts_with(c.New) &&
                    bytes.substr(c.New.size()) == c.Old.substr(c.New.size()));
        };
        for (const int error : {0, EIO, ENOSPC, EDQUOT, EACCES, EROFS, EINTR}) {
            std::set<std::string> struck;
            for (int at = 1;; ++at) {
                SCOPED_TRACE(testing::Message()
                             << c.What << ", " << (error ? std::strerror(error) : "killed") << " at call " << at);
                fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add);
                for (const auto& entry : fs::directory_iterator(Dir)) fs::remove(entry.path());
                WriteBytes(c.File, c.Old);
                if (c.InPlace) fs::permissions(Dir, fs::perms::owner_write, fs::perm_options::remove);

                const TRun run = RunSave(at, error, c.Save);
                const std::string bytes = ReadBytes(c.File);
                if (run.Struck.empty()) { // past the last call: an ordinary save
                    EXPECT_FALSE(run.Failed);
                    EXPECT_EQ(bytes, c.New);
                    break;
                }
                struck.insert(run.Struck);
                SCOPED_TRACE(run.Struck);
                EXPECT_TRUE(acceptable(bytes)) << bytes.size() << " bytes: " << bytes.substr(0, 40);
                if (error == 0) {
                    EXPECT_TRUE(run.Killed);
                    continue;
                }
                if (error == EINTR) {
                    EXPECT_FALSE(run.Failed) << "an interrupted call is made again";
                }
                if (!run.Failed) {
                    EXPECT_EQ(bytes, c.New);
                }
                EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1)
                    << "a temporary file was left";
            }
            // The faults reached the calls that write and sync the file.
            EXPECT_TRUE(struck.contains("fsync")) << c.What;
            EXPECT_TRUE(struck.contains("write") || struck.contains("pwrite")) << c.What;
        }
    }
}

} // namespace
