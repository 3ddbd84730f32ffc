// What a read-only folder and a full disk do to the recovery file and to saves in place.
// Run as an ordinary user (tests/as_user.sh): only then do the bits count.
#include "recovery.hpp"
#include "safe_file.hpp"
#include "settings.hpp"
#include "test_util.hpp"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class HostileAsUserTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ASSERT_NE(::geteuid(), 0u) << "runs as root: the privileges were not dropped";
        ProgramDirTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "pelvanto-state-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        State = tmpl;
    }
    void TearDown() override {
        if (!Dir.empty()) fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(State);
        ProgramDirTest::TearDown();
    }
    TEnvironment Env() const {
        return [this](const std::string& name) { return name == "XDG_STATE_HOME" ? State.string() : std::string(); };
    }
    fs::path State;
};

// The program ended by a signal with typing in a read-only folder: it is kept in the
// user's state folder, and offered from there at the next start.
TEST_F(HostileAsUserTest, TypingInAReadOnlyFolderIsKeptInTheStateFolder) {
    const fs::path data = Path("timetable.dat");
    WriteBytes(data, std::string(1680, 'd'));
    fs::permissions(Dir, fs::perms::owner_write, fs::perm_options::remove);
    TKeptTyping kept;
    SetLesson(kept.Work, 'A', 0, 0, "typed");
    kept.Base = std::string(1680, 'd');

    const std::string file = WriteRecovery(data.string(), kept, Env());
    EXPECT_EQ(file, StateRecoveryFileName(data.string(), Env()));
    EXPECT_TRUE(file.starts_with((State / "pelvanto" / "%2F").string())) << file;
    EXPECT_EQ(Listing(Dir), std::set<std::string>{"timetable.dat"});
    const TFoundRecovery found = FindRecovery(data.string(), Env());
    ASSERT_EQ(found.State, TRecoveryState::Offered);
    EXPECT_EQ(found.File, file);
    EXPECT_EQ(GetLesson(found.Kept.Work, 'A', 0, 0), "typed");
    EXPECT_EQ(found.Kept.Base, kept.Base);
}

// In a folder that refuses new files, the settings, a PDF and a calendar file are written
// in place. A disk with no room for the longer text leaves each file whole and old, and
// says so; with room, each holds the new text.
TEST_F(HostileAsUserTest, AFullDiskLeavesAFileWrittenInPlaceWhole) {
    const std::string settings = SettingsFileName(), pdf = Path("page.pdf").string(), ics = Path("t.ics").string();
    const std::string oldIni = "[Default]\r\nDBFN=timetable.dat\r\n";
    WriteBytes(settings, oldIni);
    WriteBytes(pdf, std::string(4096, 'p'));
    WriteBytes(ics, std::string(100, 'c'));
    fs::permissions(Dir, fs::perms::owner_write, fs::perm_options::remove);
    const std::string newPdf(3 * 4096, 'P'), newIcs(8192, 'C');
    // No file may grow past its old size: there is no room for the longer text.
    {
        const FileSizeLimit full(oldIni.size());
        EXPECT_EQ(ErrorOf([] { SaveMondayWeeks(true); }), "Cannot save " + settings + ": " + std::strerror(EFBIG));
    }
    {
        const FileSizeLimit full(4096);
        EXPECT_THROW(SafeReplaceFile(pdf, newPdf), EFileError);
    }
    {
        const FileSizeLimit full(100);
        EXPECT_THROW(SafeReplaceFile(ics, newIcs), EFileError);
    }
    EXPECT_EQ(ReadBytes(settings), oldIni);
    EXPECT_EQ(ReadBytes(pdf), std::string(4096, 'p'));
    EXPECT_EQ(ReadBytes(ics), std::string(100, 'c'));

    SaveMondayWeeks(true);
    SafeReplaceFile(pdf, newPdf);
    SafeReplaceFile(ics, newIcs);
    EXPECT_EQ(ReadBytes(settings), oldIni + "H\xE9tf\xF5t\xF5l=1\r\n");
    EXPECT_EQ(ReadBytes(pdf), newPdf);
    EXPECT_EQ(ReadBytes(ics), newIcs);
    EXPECT_EQ(Listing(Dir), (std::set<std::string>{"page.pdf", "pelvanto.ini", "t.ics"}));
}

} // namespace
