// A save stopped at each of its calls to the system in turn: the process killed there,
// or the call failing. Whatever the call, the file holds the old bytes or the new ones.
// The calls are caught by defining them here, ahead of the C library's; the saves run in
// a forked child, so that a kill ends only the child. This program runs as an ordinary
// user (tests/as_user.sh): a folder that refuses new files, which makes a save write in
// place, refuses nothing to root.
#include "day_changes.hpp"
#include "lesson_times.hpp"
#include "program_paths.hpp"
#include "safe_file.hpp"
#include "publication.hpp"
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

// The mode a creating open gives after its flags.
#define CREATION_MODE(flags)                                                                                           \
    mode_t mode = 0;                                                                                                   \
    if ((flags) & O_CREAT) {                                                                                           \
        va_list rest;                                                                                                  \
        va_start(rest, flags);                                                                                         \
        mode = va_arg(rest, mode_t);                                                                                   \
        va_end(rest);                                                                                                  \
    }

extern "C" {
int open(const char* path, int flags, ...) {
    CREATION_MODE(flags);
    PASS(open, path, flags, mode);
}
int stat(const char* path, struct stat* st) noexcept { PASS(stat, path, st); }
int lstat(const char* path, struct stat* st) noexcept { PASS(lstat, path, st); }
int fstat(int fd, struct stat* st) noexcept { PASS(fstat, fd, st); }
ssize_t readlink(const char* path, char* buffer, size_t size) noexcept { PASS(readlink, path, buffer, size); }
ssize_t read(int fd, void* buffer, size_t size) { PASS(read, fd, buffer, size); }
ssize_t write(int fd, const void* buffer, size_t size) { PASS(write, fd, buffer, size); }
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t at) { PASS(pwrite, fd, buffer, size, at); }
ssize_t pread(int fd, void* buffer, size_t size, off_t at) { PASS(pread, fd, buffer, size, at); }
int fallocate(int fd, int mode, off_t at, off_t size) { PASS(fallocate, fd, mode, at, size); }
off_t lseek(int fd, off_t at, int whence) noexcept { PASS(lseek, fd, at, whence); }
int ftruncate(int fd, off_t size) noexcept { PASS(ftruncate, fd, size); }
int fsync(int fd) { PASS(fsync, fd); }
int fchmod(int fd, mode_t mode) noexcept { PASS(fchmod, fd, mode); }
int fchown(int fd, uid_t user, gid_t group) noexcept { PASS(fchown, fd, user, group); }
int rename(const char* from, const char* to) noexcept { PASS(rename, from, to); }
int unlink(const char* path) noexcept { PASS(unlink, path); }
int close(int fd) { PASS(close, fd); }
int mkdir(const char* path, mode_t mode) noexcept { PASS(mkdir, path, mode); }
int rmdir(const char* path) noexcept { PASS(rmdir, path); }
int symlink(const char* target, const char* path) noexcept { PASS(symlink, target, path); }
// The calls relative to an open folder, as the subscription's folder is reached.
int openat(int dir, const char* path, int flags, ...) {
    CREATION_MODE(flags);
    PASS(openat, dir, path, flags, mode);
}
int fstatat(int dir, const char* path, struct stat* st, int flags) noexcept { PASS(fstatat, dir, path, st, flags); }
ssize_t readlinkat(int dir, const char* path, char* buffer, size_t size) noexcept {
    PASS(readlinkat, dir, path, buffer, size);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    PASS(renameat, fromDir, from, toDir, to);
}
int unlinkat(int dir, const char* path, int flags) noexcept { PASS(unlinkat, dir, path, flags); }
int mkdirat(int dir, const char* path, mode_t mode) noexcept { PASS(mkdirat, dir, path, mode); }
int symlinkat(const char* target, int dir, const char* path) noexcept { PASS(symlinkat, target, dir, path); }
}

namespace {

namespace fs = std::filesystem;

struct TRun {
    std::string Struck; // empty: the save made fewer calls than the fault waited for
    bool Killed = false;
    bool Failed = false;    // the save reported an error
    bool SyncFailed = false; // ... that the new bytes are in place, but their sync failed
};

bool IsSyncFailure(const std::exception& e) {
    if (dynamic_cast<const ESyncFailed*>(&e)) return true;
    const auto* worded = dynamic_cast<const EWordedError*>(&e);
    return worded && worded->Text == TText::NotSynced;
}

TRun RunSave(int at, int error, const std::function<void()>& save) {
    *Fault = {at, error, {}};
    const pid_t child = ::fork();
    if (child == 0) {
        Armed = true;
        int status = 0;
        try {
            save();
        } catch (const std::exception& e) {
            status = IsSyncFailure(e) ? 2 : 1;
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    const bool exited = WIFEXITED(status);
    return {Fault->Struck, WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
            exited && (WEXITSTATUS(status) == 1 || WEXITSTATUS(status) == 2), exited && WEXITSTATUS(status) == 2};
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
    const std::string changes = Path(DayChangesName).string();
    const std::string oldChanges = "[2026-11-02]\r\n1=aged out at this save\r\n[2027-01-11]\r\n5=\r\n";
    const std::string newChanges = "[2027-01-11]\r\n5=\r\n[2027-01-12]\r\n3=Fizika 12\r\n";
    auto setChange = [&] { SetDayChange(changes, {2027, 1, 12}, 2, "Fizika 12", {2027, 1, 12}); };
    // The seven lesson times: all old or all new, never some of each.
    TLessonTimes newTimes;
    std::string oldTimesIni = "[Default]\r\nDBFN=t.dat\r\n[Csenget\xE9s]\r\n", newTimesIni = oldTimesIni;
    for (int lesson = 0; lesson < 7; ++lesson) {
        const int start = 8 * 60 + 50 * lesson;
        newTimes[static_cast<std::size_t>(lesson)] = TLessonSpan{start, start + 45};
        oldTimesIni += std::to_string(lesson + 1) + "=" + FormatLessonSpan({start + 5, start + 40}) + "\r\n";
        newTimesIni += std::to_string(lesson + 1) + "=" + FormatLessonSpan({start, start + 45}) + "\r\n";
    }
    const std::string pdf = Path("page.pdf").string(), oldPdf(3000, 'o'), newPdf(9000, 'n');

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
        {"lesson times, new file renamed over it", false, SettingsFileName(), oldTimesIni, newTimesIni,
         [&] { SaveLessonTimes(newTimes); }},
        {"lesson times, in place", true, SettingsFileName(), oldTimesIni, newTimesIni,
         [&] { SaveLessonTimes(newTimes); }},
        {"a longer file, in place", true, pdf, oldPdf, newPdf, [&] { SafeReplaceFile(pdf, newPdf); }},
        {"a shorter file, in place", true, pdf, newPdf, oldPdf, [&] { SafeReplaceFile(pdf, oldPdf); }},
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
                // A failing disk leaves the old file whole, in place too; only a sync that
                // fails after the new bytes are whole leaves them, and says so.
                if (!run.Failed || run.SyncFailed) {
                    EXPECT_EQ(bytes, c.New);
                } else {
                    EXPECT_EQ(bytes, c.Old);
                }
                if (run.SyncFailed) {
                    EXPECT_TRUE(c.InPlace);
                }
                EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1)
                    << "a temporary file was left";
            }
            // The faults reached the calls that write and sync the file.
            EXPECT_TRUE(struck.contains("fsync")) << c.What;
            EXPECT_TRUE(struck.contains("write") || struck.contains("pwrite")) << c.What;
            if (c.InPlace && c.New.size() > c.Old.size()) {
                EXPECT_TRUE(struck.contains("fallocate")) << c.What; // the room is taken first
            }
        }
    }
}

// A subscriber taking a new publication, stopped at each call: the set in use is the old
// publication or the new one, each file as its manifest gives it, never a mix; and the
// next take after a kill goes through.
TEST_F(SaveFaultTest, TakingAPublicationKilledOrFailing) {
    const std::string share = Path("share").string(), subDir = Path("sub").string();
    auto publish = [&](const std::string& folder, char fill, std::int64_t at) {
        Publish(folder, {{PublishedTimetable, std::string(DataFileSize, fill)}, {PublishedYear, std::string(40, fill)}},
                at);
        return ReadBytes(fs::path(folder) / ManifestName);
    };
    // The set in use is one of the two publications, whole.
    auto setIsOneOf = [&](const std::string& oldManifest, const std::string& newManifest) {
        TSubscription sub(subDir);
        const std::string set = sub.CurrentSetDir();
        if (set.empty()) return testing::AssertionFailure() << "no set in use";
        const std::string manifest = ReadBytes(fs::path(set) / ManifestName);
        const char fill = manifest == oldManifest ? 'o' : manifest == newManifest ? 'n' : 0;
        if (!fill) return testing::AssertionFailure() << "a manifest of neither: " << manifest;
        if (ReadBytes(fs::path(set) / PublishedTimetable) != std::string(DataFileSize, fill) ||
            ReadBytes(fs::path(set) / PublishedYear) != std::string(40, fill))
            return testing::AssertionFailure() << "files not of the manifest's publication " << fill;
        return testing::AssertionSuccess() << fill;
    };
    // The state before the take, made once and copied for each run: the old publication
    // in use, the new one in the share.
    const std::string before = Path("before").string();
    fs::create_directory(before);
    fs::create_directory(before + "/share");
    const std::string oldManifest = [&] {
        const std::string bytes = publish(before + "/share", 'o', 1799736000);
        fs::copy(before + "/share", share, fs::copy_options::recursive); // taken from where it is followed
        TSubscription sub(before + "/sub");
        sub.Subscribe(share);
        EXPECT_EQ(CheckFolder(sub, share, 1799736000 + 3600), TSubscription::TTaken::New);
        fs::remove_all(share);
        return bytes;
    }();
    const std::string newManifest = publish(before + "/share", 'n', 1799736900);

    for (const int error : {0, EIO, ENOSPC, EINTR}) {
        std::set<std::string> struck;
        for (int at = 1;; ++at) {
            SCOPED_TRACE(testing::Message() << (error ? std::strerror(error) : "killed") << " at call " << at);
            fs::remove_all(share);
            fs::remove_all(subDir);
            fs::copy(before + "/share", share, fs::copy_options::recursive);
            fs::copy(before + "/sub", subDir, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            ASSERT_TRUE(setIsOneOf(oldManifest, newManifest));

            const TRun run = RunSave(at, error, [&] {
                TSubscription sub(subDir);
                CheckFolder(sub, share, 1799736000 + 3600);
            });
            EXPECT_TRUE(setIsOneOf(oldManifest, newManifest));
            if (run.Struck.empty()) {
                EXPECT_FALSE(run.Failed);
                EXPECT_EQ(ReadBytes(fs::path(TSubscription(subDir).CurrentSetDir()) / ManifestName), newManifest);
                break;
            }
            struck.insert(run.Struck);
            if (error == EINTR) {
                EXPECT_FALSE(run.Failed) << run.Struck << ": an interrupted call is made again";
            }
            // Whatever a killed or failed take left behind, the next one takes the new set.
            TSubscription sub(subDir);
            CheckFolder(sub, share, 1799736000 + 3600);
            EXPECT_EQ(ReadBytes(fs::path(sub.CurrentSetDir()) / ManifestName), newManifest) << run.Struck;
            std::set<std::string> sets;
            for (const std::string& name : Listing(subDir))
                if (name.starts_with("v")) sets.insert(name);
            EXPECT_EQ(sets.size(), 1u) << "a stale set was left";
        }
        for (const char* call : {"mkdirat", "fsync", "symlinkat", "renameat", "openat"})
            EXPECT_TRUE(struck.contains(call)) << call;
        EXPECT_TRUE(struck.contains("write") || struck.contains("pwrite"));
    }
}

} // namespace

namespace {

// The publisher killed, or a call failing, at each call of a publication in turn: a
// subscriber finds the old publication or the new one, whole; the next publication goes
// through and leaves nothing of the stopped one, only its own set, the one before it and
// the manifest.
TEST_F(SaveFaultTest, PublishingKilledOrFailing) {
    const std::string share = Path("share").string(), before = Path("before").string(), subDir = Path("sub").string();
    auto files = [](char fill) {
        return std::vector<TPublishedFile>{{PublishedTimetable, std::string(DataFileSize, fill)},
                                           {PublishedYear, std::string(40, fill)},
                                           {PublishedPage, std::string(30, fill)}};
    };
    fs::create_directory(before);
    const TManifest old = Publish(before, files('o'), 1799736000);
    for (const int error : {0, EIO, ENOSPC, EINTR}) {
        std::set<std::string> struck;
        for (int at = 1;; ++at) {
            SCOPED_TRACE(testing::Message() << (error ? std::strerror(error) : "killed") << " at call " << at);
            fs::remove_all(share);
            fs::copy(before, share, fs::copy_options::recursive);
            const TRun run = RunSave(at, error, [&] { Publish(share, files('n'), 1799736900); });

            fs::remove_all(subDir);
            TSubscription sub(subDir);
            sub.Subscribe(share);
            EXPECT_EQ(CheckFolder(sub, share, 1799736000 + 3600), TSubscription::TTaken::New);
            const TManifest taken = sub.Current().value_or(TManifest{});
            const char fill = taken.Version == old.Version ? 'o' : 'n';
            EXPECT_EQ(ReadBytes(fs::path(sub.CurrentSetDir()) / PublishedTimetable), std::string(DataFileSize, fill));
            EXPECT_EQ(ReadBytes(fs::path(sub.CurrentSetDir()) / PublishedYear), std::string(40, fill));
            // The page at the folder's address is the old one or the new one, whole.
            const std::string page = ReadBytes(fs::path(share) / PublishedPage);
            EXPECT_TRUE(page == std::string(30, 'o') || page == std::string(30, 'n')) << page;
            if (run.Struck.empty()) {
                EXPECT_FALSE(run.Failed);
                EXPECT_EQ(fill, 'n');
                break;
            }
            struck.insert(run.Struck);
            if (error == EINTR) {
                EXPECT_FALSE(run.Failed) << run.Struck << ": an interrupted call is made again";
            }
            const TManifest next = Publish(share, files('m'), 1799737800);
            EXPECT_EQ(Listing(share),
                      (std::set<std::string>{ManifestName, PublishedPage, taken.Folder, "v" + std::to_string(next.Version)}))
                << run.Struck;
        }
        for (const char* call : {"mkdirat", "openat", "fsync", "rename"}) EXPECT_TRUE(struck.contains(call)) << call;
        EXPECT_TRUE(struck.contains("write") || struck.contains("pwrite"));
    }
}

} // namespace
