// What the permission bits of files and folders do to reads and saves. Run as an
// ordinary user (tests/as_user.sh): only then do the bits count.
#include "calendar.hpp"
#include "language.hpp"
#include "ini.hpp"
#include "program_paths.hpp"
#include "settings.hpp"
#include "test_util.hpp"
#include "timetable.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Old content of one repeated letter, so that a single byte written over it shows in the
// comparison.
const std::string Record(1680, 'r');

// Still being root is a failure: the bits would not count.
class AsUserTest : public ProgramDirTest {
protected:
    // The root check comes first: its failed assertion returns at once, so the base setup is not
    // reached.
    void SetUp() override {
        ASSERT_NE(::geteuid(), 0u) << "runs as root: the privileges were not dropped";
        ProgramDirTest::SetUp();
    }
    void TearDown() override {
        // TearDown runs even after a failed SetUp, hence the test for an empty Dir. A test may
        // leave the folder at 0555, where an ordinary user can delete nothing, so the owner's bits
        // go back before the base cleans up.
        if (!Dir.empty()) fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add);
        ProgramDirTest::TearDown();
    }
};

TEST_F(AsUserTest, ProtectedFilesAreRefusedAndKeepEveryByte) {
    const fs::path data = Path("timetable.dat");
    WriteBytes(data, Record);
    WriteBytes(SettingsFileName(), "[Default]\r\nNyelv=English\r\n");
    ::chmod(data.c_str(), 0444);
    ::chmod(SettingsFileName().c_str(), 0444);

    // The folder itself is still writable, so a new file could be renamed over the 0444 one. The
    // refusal has to come from the mode of the file being replaced.
    EXPECT_EQ(ErrorOf([&] { WriteTimetable(data.string(), TTimetable{}); }),
              "Cannot save " + data.string() + ": Permission denied");
    EXPECT_EQ(ErrorOf([] { SaveParity(false); }), "Cannot save " + SettingsFileName() + ": Permission denied");
    EXPECT_EQ(ReadBytes(data), Record);
    EXPECT_EQ(ReadBytes(SettingsFileName()), "[Default]\r\nNyelv=English\r\n");
    EXPECT_EQ(ModeOf(data), 0444u);
    EXPECT_EQ(ModeOf(SettingsFileName()), 0444u);
    EXPECT_EQ(Listing(Dir).size(), 2u); // no temporary file left
}

TEST_F(AsUserTest, UnreadableFilesAreNeverTakenForMissingOnes) {
    const std::string settings = "[Default]\r\nDBFN=/somewhere/t.dat\r\nNyelv=English\r\n";
    WriteBytes(SettingsFileName(), settings);
    ::chmod(SettingsFileName().c_str(), 0200);
    // Mode 0200 still lets the file be written. A save that took the failed read for an empty file
    // could therefore replace all the settings with one key.
    EXPECT_EQ(ErrorOf([] { LoadSettings(); }), "Cannot read " + SettingsFileName() + ": Permission denied");
    EXPECT_THROW(SaveLanguage("Magyar"), EIniReadError); // no read-modify-write on what was not read
    ::chmod(SettingsFileName().c_str(), 0600);
    EXPECT_EQ(ReadBytes(SettingsFileName()), settings);

    // A language file that exists but can't be read must raise, not pass for an absent one, and
    // the stored language stays as it was.
    WriteBytes(Path("nyelv.ini"), "[Magyar]\r\n00001=H\r\n");
    ::chmod(Path("nyelv.ini").c_str(), 0);
    LangFileName = Path("nyelv.ini").string();
    CurrentLanguage = "Magyar";
    EXPECT_THROW(ResolveLanguage(), EIniReadError);
    EXPECT_EQ(ReadBytes(SettingsFileName()), settings);
}

TEST_F(AsUserTest, WritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace) {
    const fs::path data = Path("timetable.dat");
    WriteBytes(data, Record);
    WriteBytes(SettingsFileName(), "[Default]\r\nNyelv=English\r\n");
    ::chmod(Dir.c_str(), 0555);

    // Mode 0555 stops files being created, renamed or deleted in the folder, but the two existing
    // files keep their own write bits and can be opened and overwritten.
    TTimetable table{};
    SetLesson(table, 'A', 0, 0, "Matek");
    WriteTimetable(data.string(), table);
    SaveLanguage("Magyar");
    EXPECT_EQ(ReadBytes(data), std::string(reinterpret_cast<const char*>(&table), sizeof table));
    // The new text is one byte shorter, 25 against 26, so an overwrite that didn't cut the file
    // would leave a stray line feed at the end.
    EXPECT_EQ(ReadBytes(SettingsFileName()), "[Default]\r\nNyelv=Magyar\r\n");
    EXPECT_EQ(Listing(Dir).size(), 2u);
    // A new file cannot be made there at all.
    EXPECT_EQ(ErrorOf([&] { WriteTimetable(Path("new.dat").string(), table); }),
              "Cannot save " + Path("new.dat").string() + ": Permission denied");
}

} // namespace
