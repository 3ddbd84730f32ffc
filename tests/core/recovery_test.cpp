// The recovery file: what is offered back, what is refused and why, and where it is
// written; a planted link or module, with the attacker and the victim as two users.
#include "ini.hpp"
#include "recovery.hpp"
#include "safe_file.hpp"
#include "settings.hpp"
#include "test_util.hpp"
#include "trusted_file.hpp"

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

TTimetable Typed(const char* text) {
    TTimetable work{};
    SetLesson(work, 'B', 4, 6, text);
    return work;
}

std::string NoisyRecord() {
    std::string bytes(sizeof(TTimetable), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

std::string Record(const TTimetable& table) { return std::string(reinterpret_cast<const char*>(&table), sizeof table); }

void Stamp(const fs::path& path, timespec when) {
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEnvironment StateIn(const fs::path& dir) {
    return [dir](const std::string& name) { return name == "XDG_STATE_HOME" ? dir.string() : std::string(); };
}

class RecoveryTest : public ProgramDirTest {};

TEST_F(RecoveryTest, OnlyTheUsersOwnNewerTypingIsOffered) {
    const fs::path data = Path("t.dat"), kept = Path("t.dat.recovery");
    const timespec older{1000, 0};
    const std::string base = NoisyRecord();
    // A file as this program writes it, with its record in place.
    auto written = [&] {
        WriteRecovery(data.string(), TKeptTyping{Typed("kept typing"), base}, StateIn(Path("state")));
        return ReadBytes(kept);
    };
    struct TCase {
        const char* What;
        std::function<void()> Make; // makes the recovery file
        bool DataFile;
        TRecoveryState State;
        TText Why;
    };
    const TCase cases[] = {
        {"none", [] {}, true, TRecoveryState::None, {}},
        {"newer than the data file", [&] { written(); }, true, TRecoveryState::Offered, {}},
        {"no data file", [&] { written(); }, false, TRecoveryState::Offered, {}},
        {"as old as the data file", [&] { written(), Stamp(kept, older); }, true, TRecoveryState::Refused,
         TText::RecoveryOlder},
        {"100 bytes", [&] { WriteBytes(kept, written().substr(0, 100)); }, true, TRecoveryState::Refused,
         TText::RecoveryNotATimetable},
        {"1684 bytes", [&] { WriteBytes(kept, written() + "more"); }, true, TRecoveryState::Refused,
         TText::RecoveryNotATimetable},
        {"a bare record, as the data file holds it", [&] { WriteBytes(kept, Record(Typed("x"))); }, true,
         TRecoveryState::Refused, TText::RecoveryNotATimetable},
        {"written by another user (the id inside)",
         [&] {
             std::string bytes = written();
             bytes[8] ^= 1;
             WriteBytes(kept, bytes);
         },
         true, TRecoveryState::Refused, TText::RecoveryNotATimetable},
        {"sparse, 2 GiB",
         [&] {
             WriteBytes(kept, "");
             fs::resize_file(kept, 2ull << 30);
         },
         true, TRecoveryState::Refused, TText::RecoveryNotATimetable},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", kept); }, true, TRecoveryState::Refused,
         TText::RecoveryNotPlain},
        {"a link to a good one", [&] { written(), fs::rename(kept, Path("good")), fs::create_symlink("good", kept); },
         true, TRecoveryState::Refused, TText::RecoveryNotPlain},
        {"a FIFO", [&] { EXPECT_EQ(::mkfifo(kept.c_str(), 0600), 0); }, true, TRecoveryState::Refused,
         TText::RecoveryNotPlain},
        {"a folder", [&] { fs::create_directory(kept); }, true, TRecoveryState::Refused, TText::RecoveryNotPlain},
        {"another user's", [&] {
             written();
             EXPECT_EQ(::chown(kept.c_str(), Nobody, Nobody), 0);
         }, true,
         TRecoveryState::Refused, TText::RecoveryOfAnother},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (std::string(c.What) == "another user's" && ::geteuid() != 0) continue; // only root can give a file away
        for (const fs::path& p : {data, kept, Path("good")}) fs::remove(p);
        if (c.DataFile) {
            WriteBytes(data, base);
            Stamp(data, older);
        }
        c.Make();
        const TFoundRecovery found = FindRecovery(data.string(), StateIn(Path("state")));
        EXPECT_EQ(found.State, c.State);
        if (c.State == TRecoveryState::None) continue;
        EXPECT_EQ(found.File, kept.string());
        if (c.State == TRecoveryState::Refused) {
            EXPECT_EQ(found.Why, c.Why);
            RemoveRecoveryFile(found.File); // the user's answer to the offer
            EXPECT_FALSE(fs::exists(fs::symlink_status(kept)));
            continue;
        }
        EXPECT_EQ(GetLesson(found.Kept.Work, 'B', 4, 6), "kept typing");
        EXPECT_EQ(found.Kept.Base, base);
    }
    EXPECT_FALSE(fs::exists(Path("state"))) << "nothing needed the state folder";
}

TEST_F(RecoveryTest, WrittenBesideTheDataFileNeverOverItNorThroughALink) {
    const fs::path data = Path("t.dat"), kept = Path("t.dat.recovery"), state = Path("state");
    WriteBytes(data, NoisyRecord());
    EXPECT_EQ(WriteRecovery(data.string(), TKeptTyping{Typed("typed"), std::nullopt}, StateIn(state)), kept.string());
    EXPECT_EQ(ReadBytes(data), NoisyRecord());
    EXPECT_EQ(ReadBytes(kept).size(), RecoveryFileSize);
    EXPECT_EQ(ReadBytes(kept).substr(RecoveryFileSize - sizeof(TTimetable)), Record(Typed("typed")));

    // Even a link of the user's own is not written through: the typing goes to the
    // state folder, named after the data file's full path, and is found there.
    fs::remove(kept);
    WriteBytes(Path("target"), "untouched");
    fs::create_symlink("target", kept);
    const std::string elsewhere = WriteRecovery(data.string(), TKeptTyping{Typed("typed"), NoisyRecord()}, StateIn(state));
    EXPECT_EQ(ReadBytes(Path("target")), "untouched");
    EXPECT_EQ(elsewhere, StateRecoveryFileName(data.string(), StateIn(state)));
    EXPECT_EQ(fs::status(state / "pelvanto").permissions() & fs::perms::all, fs::perms::owner_all);
    fs::remove(kept);
    const TFoundRecovery found = FindRecovery(data.string(), StateIn(state));
    EXPECT_EQ(found.State, TRecoveryState::Offered);
    EXPECT_EQ(found.File, elsewhere);

    EXPECT_EQ(StateRecoveryFileName("/a%b/t.dat", StateIn("/s")), "/s/pelvanto/%2Fa%25b%2Ft.dat.recovery");
    EXPECT_EQ(RecoveryFileName(""), "");
    EXPECT_THROW(WriteRecovery("", {}, StateIn(state)), EFileError);
}

// The parent, as root, plays the other user of a shared folder; the body runs in a child
// as user nobody, the victim. The test fails when the switch did not happen.
void AsVictim(const std::function<void()>& body) { AsUser(Nobody, body); }

class TwoUsersTest : public ProgramDirTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "two users are needed: run as root, as CI does";
        ProgramDirTest::SetUp();
        fs::permissions(Dir, fs::perms::all); // the shared folder: anyone may write to it
        Home = Path("home");
        fs::create_directory(Home);
        ASSERT_EQ(::chown(Home.c_str(), Nobody, Nobody), 0);
        fs::permissions(Home, fs::perms::owner_all);
    }
    fs::path Home;
};

TEST_F(TwoUsersTest, LinksPlantedInASharedFolderAreNotFollowed) {
    const fs::path data = Path("timetable.dat"), bashrc = Home / ".bashrc";
    AsVictim([&] {
        WriteBytes(bashrc, "# the victim's own\n");
        WriteBytes(data, NoisyRecord());
    });
    // The other user's links: to the victim's shell start file, as the recovery file, the
    // data file and the settings file.
    for (const char* name : {"timetable.dat.recovery", "planted.dat", "planted.ini"})
        fs::create_symlink(bashrc, Path(name));

    AsVictim([&] {
        const std::string kept = WriteRecovery(data.string(), TKeptTyping{Typed("touch /tmp/owned"), NoisyRecord()},
                                               StateIn(Home / ".local/state"));
        EXPECT_EQ(kept, StateRecoveryFileName(data.string(), StateIn(Home / ".local/state")));
        EXPECT_EQ(FindRecovery(data.string(), StateIn(Home / ".local/state")).Why, TText::RecoveryOfAnother);

        const std::string planted = Path("planted.dat").string();
        EXPECT_EQ(ErrorOf([&] { WriteTimetable(planted, Typed("x")); }),
                  "Cannot save " + planted +
                      ": it is a symbolic link of another user in a folder others may write to, and is not followed");
        SetProgramPaths({Path("planted.ini").string(), data.string(), ""});
        EXPECT_THROW(SaveLanguage("English"), EIniFileException);
        EXPECT_EQ(ReadBytes(bashrc), "# the victim's own\n");

        // A link of the victim's own is followed there, as anywhere.
        fs::create_symlink("mine.dat", Path("own-link.dat"));
        WriteTimetable(Path("own-link.dat").string(), Typed("mine"));
        EXPECT_EQ(ReadBytes(Path("mine.dat")), Record(Typed("mine")));
        EXPECT_TRUE(fs::is_symlink(Path("own-link.dat")));
    });
}

TEST_F(TwoUsersTest, ModulesOnlyFromFoldersNoOneElseControls) {
    const fs::path lib = Path("lib"), module = lib / "module.so";
    fs::create_directory(lib);
    fs::permissions(lib, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    WriteBytes(module, "code");
    fs::permissions(module, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path own = Home / "module.so";
    AsVictim([&] { WriteBytes(own, "code"); });
    AsVictim([&] {
        // Root's files in root's folders, and the user's own in the user's home: each
        // folder above them is root's or the user's and closed to others.
        EXPECT_EQ(WhyUntrusted("/usr/bin/env"), "");
        // The scratch folder itself is open to all (as a parent everyone may write).
        EXPECT_EQ(WhyUntrusted(module.string()), Dir.string() + ": other users may write to it (mode 0777)");
        EXPECT_EQ(WhyUntrusted(own.string()), Dir.string() + ": other users may write to it (mode 0777)");
    });
    // Closed to others, the same folders pass; a file or folder of another user, or one
    // that the group may write, does not.
    fs::permissions(Dir, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    AsVictim([&] {
        EXPECT_EQ(WhyUntrusted(module.string()), "");
        EXPECT_EQ(WhyUntrusted(own.string()), "");
        EXPECT_EQ(WhyUntrusted("relative.so"), "relative.so: not an absolute path");
    });
    ASSERT_EQ(::chown(module.c_str(), 1234, 1234), 0);
    AsVictim([&] { EXPECT_EQ(WhyUntrusted(module.string()), module.string() + ": it belongs to another user (uid 1234)"); });
    ASSERT_EQ(::chown(module.c_str(), 0, 0), 0);
    fs::permissions(lib, fs::perms::group_write, fs::perm_options::add);
    AsVictim([&] { EXPECT_EQ(WhyUntrusted(module.string()), lib.string() + ": other users may write to it (mode 0775)"); });
    // A link is judged where it leads as well.
    fs::permissions(lib, fs::perms::group_write, fs::perm_options::remove);
    fs::create_directory(Path("open"));
    fs::permissions(Path("open"), fs::perms::all);
    WriteBytes(Path("open/module.so"), "code");
    fs::create_symlink(Path("open/module.so"), lib / "link.so");
    AsVictim([&] {
        EXPECT_EQ(WhyUntrusted((lib / "link.so").string()),
                  Path("open").string() + ": other users may write to it (mode 0777)");
    });
}

} // namespace
