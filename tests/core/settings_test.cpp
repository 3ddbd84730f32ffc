#include "calendar_lang.hpp"
#include "settings.hpp"
#include "test_util.hpp"
#include "ini.hpp"

namespace {

using SettingsTest = ProgramDirTest;

const std::string ParityKey = "P\xE1ros h\xE9t:B h\xE9t";

TEST_F(SettingsTest, FirstRunCreatesTheFile) {
    LoadSettings();
    const std::string dataFile = Dir.string() + "/timetable.dat";
    EXPECT_EQ(ReadBytes(SettingsFileName()),
              "[Default]\r\nDBFN=" + dataFile + "\r\n" + ParityKey + "=1\r\n");
    EXPECT_EQ(SettingsFileName(), Dir.string() + "/pelvanto.ini");
    EXPECT_EQ(DataFileName, dataFile);
    EXPECT_TRUE(EvenWeekIsB);
    EXPECT_EQ(CurrentLanguage, "Magyar");
}

TEST_F(SettingsTest, LanguageOnlyFileIsNoFirstRun) {
    const std::string file = "[Default]\r\nNyelv=English\r\n";
    WriteBytes(SettingsFileName(), file);
    EvenWeekIsB = false;
    LoadSettings();
    EXPECT_EQ(ReadBytes(SettingsFileName()), file);
    EXPECT_EQ(DataFileName, Dir.string() + "/timetable.dat");
    EXPECT_TRUE(EvenWeekIsB);
    EXPECT_EQ(CurrentLanguage, "English");
}

TEST_F(SettingsTest, ReadsAFileWrittenOnWindows) {
    // As the older program left it: CRLF, a Windows path, the key in Windows-1250,
    // here in capitals as a hand edit might leave it.
    WriteBytes(SettingsFileName(), "[Default]\r\nDBFN=C:\\Pelvanto\\timetable.dat\r\n"
                                   "P\xC1ROS H\xC9T:B H\xC9T=0\r\nNyelv=English\r\n");
    LoadSettings();
    EXPECT_EQ(DataFileName, "C:\\Pelvanto\\timetable.dat");
    EXPECT_FALSE(EvenWeekIsB);
    EXPECT_EQ(CurrentLanguage, "English");

    SaveParity(true);
    SaveLanguage("Magyar");
    EXPECT_EQ(ReadBytes(SettingsFileName()), "[Default]\r\nDBFN=C:\\Pelvanto\\timetable.dat\r\n"
                                             "P\xC1ROS H\xC9T:B H\xC9T=1\r\nNyelv=Magyar\r\n");
}

TEST_F(SettingsTest, ParityValues) {
    const std::pair<const char*, bool> cases[] = {{"0x10", true}, {"igen", true}, {"0", false},
                                                  {"1", true},    {"", true}};
    for (auto [value, expected] : cases) {
        SCOPED_TRACE(value);
        WriteBytes(SettingsFileName(), "[Default]\r\n" + ParityKey + "=" + value + "\r\n");
        LoadSettings();
        EXPECT_EQ(EvenWeekIsB, expected);
    }
}

TEST_F(SettingsTest, DamagedFilesAreReadWithoutLosingAnything) {
    using namespace std::string_literals;
    // Saved by a text editor with a byte-order mark: still the same settings.
    WriteBytes(SettingsFileName(), "\xEF\xBB\xBF[Default]\r\nNyelv=English\r\n");
    LoadSettings();
    EXPECT_EQ(CurrentLanguage, "English");

    // Binary garbage with no usable section: a first run that keeps the garbage's bytes.
    const std::string garbage = "\x00\x01\xFF[Def\x00" "ault]\x7F\r\n=\x00=\r\n"s;
    WriteBytes(SettingsFileName(), garbage);
    LoadSettings();
    EXPECT_EQ(ReadBytes(SettingsFileName()),
              garbage + "[Default]\r\nDBFN=" + DataFileName + "\r\n" + ParityKey + "=1\r\n");
    EXPECT_EQ(DataFileName, Dir.string() + "/timetable.dat");
    EXPECT_EQ(CurrentLanguage, "Magyar");
}

TEST_F(SettingsTest, EmptyDataFilePathIsReadAsEmpty) {
    WriteBytes(SettingsFileName(), "[Default]\r\nDBFN=\r\n");
    LoadSettings();
    EXPECT_EQ(DataFileName, "");
}

TEST_F(SettingsTest, UnwritableFileRaisesTheIniError) {
    SetProgramDir((Dir / "missing").string());
    try {
        LoadSettings();
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + (Dir / "missing/pelvanto.ini").string());
    }
    EXPECT_THROW(SaveParity(false), EIniFileException);
}

} // namespace
