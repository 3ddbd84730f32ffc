#include "refresh.hpp"
#include "test_util.hpp"

#include <cstring>

namespace {

class RefreshTest : public ProgramDirTest {
protected:
    void SetUp() override {
        ProgramDirTest::SetUp();
        WriteBytes(Path(LanguageFile), ReadBytes(ShippedLanguageFile));
    }
    void WriteSettings(const std::string& lines) { WriteBytes(Path(SettingsFile), "[Default]\r\n" + lines); }
    std::string DataFileLine() const { return "DBFN=" + Path(DataFile).string() + "\r\n"; }
};

// A whole refresh, as the window makes it, for a table of days and parity settings.
TEST_F(RefreshTest, WorksOutTheWeekTheTitleAndTheTextsOfADay) {
    std::string file(DataFileSize, '\0');
    file[SlotOffset('B', 2, 0)] = 5;
    std::memcpy(&file[SlotOffset('B', 2, 0) + 1], "Rajz!", 5);
    WriteBytes(Path(DataFile), file);
    struct Case {
        TDate date;
        const char* parity; // "Páros hét:B hét"
        const char* language;
        char letter;
        int weekday;
        bool marker;
        const char* title;
    };
    const Case cases[] = {
        {{2025, 1, 15}, "1", "Magyar", 'A', 3, true, "\xD3rarend - Szerda - P\xE1ratlan/A h\xE9t (c) Pelvanto"},
        {{2025, 1, 15}, "0", "English", 'B', 3, true, "Timetable - Wednesday - Odd/B week (c) Pelvanto"},
        {{2025, 1, 7}, "0", "English", 'A', 2, true, "Timetable - Tuesday - Even/A week (c) Pelvanto"},
        {{2025, 1, 18}, "1", "English", 'A', 6, false, "Timetable - Saturday - Odd/A week (c) Pelvanto"},
        {{2024, 12, 29}, "1", "English", 'A', 7, false, "Timetable - Sunday - Odd/A week (c) Pelvanto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        StoredTable = {};
        WriteSettings(DataFileLine() + "P\xE1ros h\xE9t:B h\xE9t=" + c.parity + "\r\nNyelv=" + c.language + "\r\n");
        const TRefresh r = PrepareRefresh(c.date);
        EXPECT_EQ(r.Language, TLanguageResult::Resolved);
        EXPECT_EQ(r.Timetable, TTimetableOutcome::Read);
        EXPECT_EQ(r.Week.Letter, c.letter);
        EXPECT_EQ(r.Week.Weekday, c.weekday);
        EXPECT_EQ(r.Week.MarkerShown, c.marker);
        EXPECT_EQ(r.Title, c.title);
        EXPECT_EQ(r.Texts[TText::EditCaption], std::string(c.language) == "English" ? "Edit" : "Szerkeszt\xE9s");
        // The program's state is the refresh's.
        EXPECT_EQ(EvenWeekIsB, std::string(c.parity) == "1");
        EXPECT_EQ(CurrentLanguage, c.language);
        EXPECT_EQ(DataFileName, Path(DataFile).string());
        EXPECT_EQ(LangFileName, Path(LanguageFile).string());
        EXPECT_EQ(GetLesson(StoredTable, 'B', 2, 0), "Rajz!");
    }
}

// The first start: the settings are written, the language list is followed and saved,
// and the missing data file is told, not thrown.
TEST_F(RefreshTest, FirstStartWritesTheSettingsAndFindsNoDataFile) {
    std::string langFileSeen = "<not called>";
    bool settingsThere = false;
    const TRefresh r = PrepareRefresh({2025, 1, 15}, [&](const TSettings& s) {
        langFileSeen = LangFileName;
        settingsThere = std::filesystem::exists(Path(SettingsFile));
        EXPECT_TRUE(s.EvenWeekIsB);
    });
    EXPECT_EQ(langFileSeen, ""); // the settings come before the language
    EXPECT_TRUE(settingsThere);
    EXPECT_EQ(r.Timetable, TTimetableOutcome::OpenFailed);
    EXPECT_EQ(r.Settings.Language, "Magyar");
    EXPECT_EQ(r.Texts[TText::Monday], "H\xE9tf\xF5");
    EXPECT_EQ(r.Title, "\xD3rarend - Szerda - P\xE1ratlan/A h\xE9t (c) Pelvanto");
    EXPECT_EQ(ReadBytes(Path(SettingsFile)), "[Default]\r\n" + DataFileLine() + "P\xE1ros h\xE9t:B h\xE9t=1\r\n");
}

// A data file that opens but cannot be read: the texts are there for the window, and
// the error is the refresh's outcome; StoredTable keeps what it held.
TEST_F(RefreshTest, ShortDataFileIsAnOutcomeAfterTheTexts) {
    WriteBytes(Path(DataFile), std::string(100, 'x'));
    WriteSettings(DataFileLine() + "Nyelv=English\r\n");
    SetLesson(StoredTable, 'A', 0, 0, "kept");
    const TRefresh r = PrepareRefresh({2025, 1, 15});
    EXPECT_EQ(r.Timetable, TTimetableOutcome::ReadFailed);
    ASSERT_TRUE(r.Error);
    EXPECT_EQ(r.Error->Text, TText::ShortDataFile);
    EXPECT_EQ(r.Error->Args, std::vector<std::string>{Path(DataFile).string()});
    EXPECT_EQ(r.Texts[TText::ExitCaption], "Exit");
    EXPECT_EQ(GetLesson(StoredTable, 'A', 0, 0), "kept");
}

// A bad language file stops the refresh before any text or the data file is read.
TEST_F(RefreshTest, BadLanguageFileStopsBeforeTheTexts) {
    WriteBytes(Path(LanguageFile), "[Languages]\r\n00000=-\r\n");
    WriteBytes(Path(DataFile), std::string(DataFileSize, '\x01'));
    const TRefresh r = PrepareRefresh({2025, 1, 15});
    EXPECT_EQ(r.Language, TLanguageResult::BadLanguageFile);
    EXPECT_EQ(r.Texts[TText::ProgramTitle], "");
    EXPECT_EQ(GetLesson(StoredTable, 'A', 0, 0), "");
}

} // namespace
