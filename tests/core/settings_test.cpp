/*
 * Drives the settings load and save functions against a real pelvanto.ini on disk. The usual path
 * is to write the file's bytes, or leave it absent, then load or save, and compare the returned
 * values, the bytes on disk, or both. The file carries all state between calls, so order within a
 * test matters: each save edits what the step before it left. Expected contents are compared byte
 * for byte, so a change in key order, line endings or encoding fails here.
 */
#include "calendar.hpp"
#include "language.hpp"
#include "ini.hpp"
#include "program_paths.hpp"
#include "settings.hpp"
#include "test_util.hpp"

namespace {

using SettingsTest = ProgramDirTest;

const std::string ParityKey = "P\xE1ros h\xE9t:B h\xE9t";
const std::string MondayKey = "H\xE9tf\xF5t\xF5l";

TEST_F(SettingsTest, FirstRunCreatesTheFile) {
    const TSettings s = LoadSettings();
    const std::string dataFile = Dir.string() + "/timetable.dat";
    // A new user's weeks begin on Monday.
    EXPECT_EQ(ReadBytes(SettingsFileName()),
              "[Default]\r\nDBFN=" + dataFile + "\r\n" + ParityKey + "=1\r\n" + MondayKey + "=1\r\n");
    EXPECT_EQ(SettingsFileName(), Dir.string() + "/pelvanto.ini");
    EXPECT_EQ(s.DataFileName, dataFile);
    EXPECT_TRUE(s.EvenWeekIsB);
    // The language default lives only in the returned value; the bytes checked above hold no Nyelv
    // line.
    EXPECT_EQ(s.Language, "Magyar");
    EXPECT_TRUE(s.MondayWeeks);
}

// A [Default] section with any setting stops the first-run write: the missing path and parity get
// their defaults in memory and the file stays as it was.
TEST_F(SettingsTest, LanguageOnlyFileIsNoFirstRun) {
    const std::string file = "[Default]\r\nNyelv=English\r\n";
    WriteBytes(SettingsFileName(), file);
    const TSettings s = LoadSettings();
    EXPECT_EQ(ReadBytes(SettingsFileName()), file);
    EXPECT_EQ(s.DataFileName, Dir.string() + "/timetable.dat");
    EXPECT_TRUE(s.EvenWeekIsB);
    EXPECT_EQ(s.Language, "English");
}

TEST_F(SettingsTest, ReadsAFileWrittenOnWindows) {
    // As the older program left it: CRLF, a Windows path, the key in Windows-1250,
    // here in capitals as a hand edit might leave it.
    WriteBytes(SettingsFileName(), "[Default]\r\nDBFN=C:\\Pelvanto\\timetable.dat\r\n"
                                   "P\xC1ROS H\xC9T:B H\xC9T=0\r\nNyelv=English\r\n");
    const TSettings s = LoadSettings();
    // The folder came over as it is: its timetable is the one beside its settings.
    EXPECT_EQ(s.DataFileName, Dir.string() + "/timetable.dat");
    // False can only come from the capitalised key: had its accented letters not matched, the
    // missing-key default would be true.
    EXPECT_FALSE(s.EvenWeekIsB);
    EXPECT_EQ(s.Language, "English");

    // Saving replaces values in place, so the key keeps its capitals and DBFN its Windows path,
    // although loading resolved that path elsewhere.
    SaveParity(true);
    SaveLanguage("Magyar");
    EXPECT_EQ(ReadBytes(SettingsFileName()), "[Default]\r\nDBFN=C:\\Pelvanto\\timetable.dat\r\n"
                                             "P\xC1ROS H\xC9T:B H\xC9T=1\r\nNyelv=Magyar\r\n");
}

TEST_F(SettingsTest, ParityValues) {
    // Text that is no number falls back to the default, true here; for the Monday key the same
    // "igen" gives false.
    const std::pair<const char*, bool> cases[] = {
        {"0x10", true}, {"igen", true}, {"0", false}, {"1", true}, {"", true}};
    for (auto [value, expected] : cases) {
        SCOPED_TRACE(value);
        WriteBytes(SettingsFileName(), "[Default]\r\n" + ParityKey + "=" + value + "\r\n");
        EXPECT_EQ(LoadSettings().EvenWeekIsB, expected);
    }
}

// Missing, as in every file of the older program, means the day-of-year weeks.
TEST_F(SettingsTest, MondayWeeksValues) {
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {MondayKey + "=1\r\n", true},
        {MondayKey + "=0\r\n", false},
        {MondayKey + "=0x10\r\n", true},
        {MondayKey + "=igen\r\n", false},
        {"H\xC9TF\xD5T\xD5L=1\r\n", true},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        // The language line keeps the empty case from being a first run, which would turn Monday
        // weeks on.
        WriteBytes(SettingsFileName(), "[Default]\r\nNyelv=English\r\n" + line);
        EXPECT_EQ(LoadSettings().MondayWeeks, expected);
    }
}

TEST_F(SettingsTest, SavingMondayWeeksWritesOneKeyAsTheParityIs) {
    const std::string before = "[Default]\r\nDBFN=x.dat\r\n" + ParityKey + "=0\r\n";
    WriteBytes(SettingsFileName(), before);
    // The key is absent, so this save appends it; the next one must change that line from 1 to 0,
    // not add a second.
    SaveMondayWeeks(true);
    EXPECT_EQ(ReadBytes(SettingsFileName()), before + MondayKey + "=1\r\n");
    EXPECT_TRUE(LoadSettings().MondayWeeks);
    SaveMondayWeeks(false);
    EXPECT_EQ(ReadBytes(SettingsFileName()), before + MondayKey + "=0\r\n");
    EXPECT_FALSE(LoadSettings().MondayWeeks);
    EXPECT_FALSE(LoadSettings().EvenWeekIsB);
}

TEST_F(SettingsTest, DamagedFilesAreReadWithoutLosingAnything) {
    using namespace std::string_literals;
    // Saved by a text editor with a byte-order mark: still the same settings.
    WriteBytes(SettingsFileName(), "\xEF\xBB\xBF[Default]\r\nNyelv=English\r\n");
    EXPECT_EQ(LoadSettings().Language, "English");

    // Binary garbage with no usable section: a first run that keeps the garbage's bytes.
    const std::string garbage = "\x00\x01\xFF[Def\x00"
                                "ault]\x7F\r\n=\x00=\r\n"s;
    // The s suffix keeps the zero bytes; without it the string would end before its first
    // character.
    WriteBytes(SettingsFileName(), garbage);
    const TSettings s = LoadSettings();
    EXPECT_EQ(ReadBytes(SettingsFileName()),
              garbage + "[Default]\r\nDBFN=" + s.DataFileName + "\r\n" + ParityKey + "=1\r\n" + MondayKey + "=1\r\n");
    EXPECT_EQ(s.DataFileName, Dir.string() + "/timetable.dat");
    EXPECT_EQ(s.Language, "Magyar");
}

// A key that is present but empty differs from a missing one, which gives the path beside the
// settings.
TEST_F(SettingsTest, EmptyDataFilePathIsReadAsEmpty) {
    WriteBytes(SettingsFileName(), "[Default]\r\nDBFN=\r\n");
    EXPECT_EQ(LoadSettings().DataFileName, "");
}

TEST_F(SettingsTest, UnwritableFileRaisesTheIniError) {
    // The folder "missing" is never created, so loading finds no file, tries to write the defaults
    // and fails.
    SetProgramPaths(PathsBeside((Dir / "missing").string()));
    try {
        LoadSettings();
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot save " + (Dir / "missing/pelvanto.ini").string() + ": No such file or directory");
    }
    EXPECT_THROW(SaveParity(false), EIniFileException);
    EXPECT_THROW(SaveMondayWeeks(true), EIniFileException);
}

} // namespace
