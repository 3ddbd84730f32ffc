#include "refresh.hpp"
#include "safe_file.hpp"
#include "settings.hpp"
#include "test_util.hpp"

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both rules across year ends, day by day. Under the day-of-year rule the letter repeats
// over New Year (weeks 53 and 1 are both odd) and changes on whatever weekday day 7n
// falls; weeks that begin on Monday alternate without a break, and their Saturday and
// Sunday belong to the coming week. The parity word is that of the rule's own count under
// the day-of-year rule, and of the wall calendar's (ISO) week under Monday weeks: with
// Monday weeks 2027-01-04 is in ISO week 1, "odd", though the count since 2001 is even.
TEST(SchoolCalendarWithoutAYear, BothRulesAcrossYearEnds) {
    struct Day {
        TDate date;
        int weekday;
        int dayOfYearWeek;
        int mondayWeek;      // of the week shown: the coming one on Saturday and Sunday
        int isoWeek;         // of the Monday-week shown, as wall calendars number it
        const char* letters; // day-of-year rule, then Monday rule, with even weeks B
    };
    const Day days[] = {
        {{2026, 12, 21}, 1, 51, 1356, 52, "AB"},
        {{2026, 12, 22}, 2, 51, 1356, 52, "AB"},
        {{2026, 12, 23}, 3, 52, 1356, 52, "BB"},
        {{2026, 12, 24}, 4, 52, 1356, 52, "BB"},
        {{2026, 12, 25}, 5, 52, 1356, 52, "BB"},
        {{2026, 12, 26}, 6, 52, 1357, 53, "BA"},
        {{2026, 12, 27}, 7, 52, 1357, 53, "BA"},
        {{2026, 12, 28}, 1, 52, 1357, 53, "BA"},
        {{2026, 12, 29}, 2, 52, 1357, 53, "BA"},
        {{2026, 12, 30}, 3, 53, 1357, 53, "AA"},
        {{2026, 12, 31}, 4, 53, 1357, 53, "AA"},
        {{2027, 1, 1}, 5, 1, 1357, 53, "AA"},
        {{2027, 1, 2}, 6, 1, 1358, 1, "AB"},
        {{2027, 1, 3}, 7, 1, 1358, 1, "AB"},
        {{2027, 1, 4}, 1, 1, 1358, 1, "AB"},
        // The leap year 2024: its Sunday 29 December is day 364.
        {{2024, 12, 23}, 1, 52, 1252, 52, "BB"},
        {{2024, 12, 24}, 2, 52, 1252, 52, "BB"},
        {{2024, 12, 25}, 3, 52, 1252, 52, "BB"},
        {{2024, 12, 26}, 4, 52, 1252, 52, "BB"},
        {{2024, 12, 27}, 5, 52, 1252, 52, "BB"},
        {{2024, 12, 28}, 6, 52, 1253, 1, "BA"},
        {{2024, 12, 29}, 7, 53, 1253, 1, "AA"},
        {{2024, 12, 30}, 1, 53, 1253, 1, "AA"},
        {{2024, 12, 31}, 2, 53, 1253, 1, "AA"},
        {{2025, 1, 1}, 3, 1, 1253, 1, "AA"},
        {{2025, 1, 2}, 4, 1, 1253, 1, "AA"},
        {{2025, 1, 3}, 5, 1, 1253, 1, "AA"},
        {{2025, 1, 4}, 6, 1, 1254, 2, "AB"},
        {{2025, 1, 5}, 7, 1, 1254, 2, "AB"},
        // 2020, a leap year of 53 ISO weeks: the day-of-year week 53 begins on a Tuesday.
        {{2020, 12, 28}, 1, 52, 1044, 53, "BB"},
        {{2020, 12, 29}, 2, 53, 1044, 53, "AB"},
        {{2020, 12, 30}, 3, 53, 1044, 53, "AB"},
        {{2020, 12, 31}, 4, 53, 1044, 53, "AB"},
        {{2021, 1, 1}, 5, 1, 1044, 53, "AB"},
        {{2021, 1, 2}, 6, 1, 1045, 1, "AA"},
        {{2021, 1, 3}, 7, 1, 1045, 1, "AA"},
        {{2021, 1, 4}, 1, 1, 1045, 1, "AA"},
        {{2021, 1, 5}, 2, 1, 1045, 1, "AA"},
        {{2021, 1, 6}, 3, 1, 1045, 1, "AA"},
        {{2021, 1, 7}, 4, 2, 1045, 1, "BA"},
        {{2021, 1, 8}, 5, 2, 1045, 1, "BA"},
        {{2021, 1, 9}, 6, 2, 1046, 2, "BB"},
        {{2021, 1, 10}, 7, 2, 1046, 2, "BB"},
    };
    for (const Day& d : days)
        for (bool evenWeekIsB : {true, false})
            for (bool mondayWeeks : {false, true}) {
                SCOPED_TRACE(testing::Message() << d.date.Year << "-" << d.date.Month << "-" << d.date.Day << " even B "
                                                << evenWeekIsB << " Monday " << mondayWeeks);
                const TDayInfo day = TSchoolCalendar({evenWeekIsB, mondayWeeks}).Day(d.date);
                const int number = mondayWeeks ? d.mondayWeek : d.dayOfYearWeek;
                const char evenBLetter = d.letters[mondayWeeks ? 1 : 0];
                EXPECT_EQ(day.RuleWeek, number);
                EXPECT_EQ(day.Letter, evenWeekIsB ? evenBLetter : (evenBLetter == 'A' ? 'B' : 'A'));
                const int parityWeek = mondayWeeks ? d.isoWeek : d.dayOfYearWeek;
                EXPECT_EQ(day.ParityWord, parityWeek % 2 != 0 ? TText::OddWeek : TText::EvenWeek);
                EXPECT_EQ(day.Weekday, d.weekday);
                EXPECT_EQ(day.SchoolDay, d.weekday <= 5);
            }
}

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
        TDocument doc;
        WriteSettings(DataFileLine() + "P\xE1ros h\xE9t:B h\xE9t=" + c.parity + "\r\nNyelv=" + c.language + "\r\n");
        const TRefresh r = PrepareRefresh(doc, c.date);
        EXPECT_EQ(r.Language, TLanguageResult::Resolved);
        EXPECT_EQ(r.Timetable, TTimetableOutcome::Read);
        EXPECT_EQ(r.Day.Letter, c.letter);
        EXPECT_EQ(r.Day.Weekday, c.weekday);
        EXPECT_EQ(r.Day.SchoolDay, c.marker);
        EXPECT_EQ(r.Title, c.title);
        EXPECT_EQ(r.Texts[TText::EditCaption], std::string(c.language) == "English" ? "Edit" : "Szerkeszt\xE9s");
        // The document holds what the refresh read.
        EXPECT_EQ(doc.Settings.EvenWeekIsB, std::string(c.parity) == "1");
        EXPECT_EQ(CurrentLanguage, c.language);
        EXPECT_EQ(doc.DataFile(), Path(DataFile).string());
        EXPECT_EQ(LangFileName, Path(LanguageFile).string());
        EXPECT_EQ(GetLesson(doc.Stored, 'B', 2, 0), "Rajz!");
    }
}

// Weeks that begin on Monday, chosen in the settings: a school week shows one letter,
// its weekend the next week's, and the alternation goes on over New Year. Without the
// key the same days keep the day-of-year weeks.
TEST_F(RefreshTest, MondayWeeksFromTheSettings) {
    WriteBytes(Path(DataFile), std::string(DataFileSize, '\0'));
    struct Case {
        TDate date;
        const char* mondayKey; // nullptr: no key
        const char* title;
    };
    const Case cases[] = {
        {{2026, 12, 14}, "1", "Timetable - Monday - Odd/A week (c) Pelvanto"},
        {{2026, 12, 15}, "1", "Timetable - Tuesday - Odd/A week (c) Pelvanto"},
        {{2026, 12, 16}, "1", "Timetable - Wednesday - Odd/A week (c) Pelvanto"},
        {{2026, 12, 17}, "1", "Timetable - Thursday - Odd/A week (c) Pelvanto"},
        {{2026, 12, 18}, "1", "Timetable - Friday - Odd/A week (c) Pelvanto"},
        {{2026, 12, 19}, "1", "Timetable - Saturday - Even/B week (c) Pelvanto"},
        {{2026, 12, 20}, "1", "Timetable - Sunday - Even/B week (c) Pelvanto"},
        {{2026, 12, 28}, "1", "Timetable - Monday - Odd/A week (c) Pelvanto"},
        // The parity word is the wall calendar's: ISO week 1, after 2026's week 53.
        {{2027, 1, 4}, "1", "Timetable - Monday - Odd/B week (c) Pelvanto"},
        {{2026, 12, 15}, "0", "Timetable - Tuesday - Even/B week (c) Pelvanto"},
        {{2026, 12, 15}, nullptr, "Timetable - Tuesday - Even/B week (c) Pelvanto"},
        {{2026, 12, 16}, nullptr, "Timetable - Wednesday - Odd/A week (c) Pelvanto"},
        {{2026, 12, 19}, nullptr, "Timetable - Saturday - Odd/A week (c) Pelvanto"},
        {{2027, 1, 4}, nullptr, "Timetable - Monday - Odd/A week (c) Pelvanto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string key = c.mondayKey ? "H\xE9tf\xF5t\xF5l=" + std::string(c.mondayKey) + "\r\n" : "";
        WriteSettings(DataFileLine() + "P\xE1ros h\xE9t:B h\xE9t=1\r\nNyelv=English\r\n" + key);
        TDocument doc;
        const TRefresh r = PrepareRefresh(doc, c.date);
        const bool monday = c.mondayKey && std::string(c.mondayKey) == "1";
        EXPECT_EQ(doc.Settings.MondayWeeks, monday);
        EXPECT_EQ(doc.Rule().MondayWeeks, monday);
        EXPECT_EQ(r.Title, c.title);
        EXPECT_EQ(r.Day.Letter, std::string(c.title).find("/A ") != std::string::npos ? 'A' : 'B');
    }
}

// The first start: the settings are written, the language list is followed and saved,
// and the missing data file is told, not thrown.
TEST_F(RefreshTest, FirstStartWritesTheSettingsAndFindsNoDataFile) {
    std::string langFileSeen = "<not called>";
    bool settingsThere = false;
    TDocument doc;
    const TRefresh r = PrepareRefresh(doc, {2025, 1, 15}, [&](const TSettings& s) {
        langFileSeen = LangFileName;
        settingsThere = std::filesystem::exists(Path(SettingsFile));
        EXPECT_TRUE(s.EvenWeekIsB);
    });
    EXPECT_EQ(langFileSeen, ""); // the settings come before the language
    EXPECT_TRUE(settingsThere);
    EXPECT_EQ(r.Timetable, TTimetableOutcome::OpenFailed);
    EXPECT_EQ(doc.Settings.Language, "Magyar");
    EXPECT_EQ(r.Texts[TText::Monday], "H\xE9tf\xF5");
    EXPECT_EQ(r.Title, "\xD3rarend - Szerda - P\xE1ratlan/A h\xE9t (c) Pelvanto");
    EXPECT_EQ(ReadBytes(Path(SettingsFile)),
              "[Default]\r\n" + DataFileLine() + "P\xE1ros h\xE9t:B h\xE9t=1\r\nH\xE9tf\xF5t\xF5l=1\r\n");
}

// Another window's save shows on this window's next refresh, though nothing but the
// bytes changed: the same size, and, for a file written over in place, the same file.
TEST_F(RefreshTest, AnotherProcessSaveShowsOnTheNextRefresh) {
    const auto inOtherProcess = [](const std::function<void()>& save) {
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            save();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    WriteSettings(DataFileLine() + KeyEvenWeekIsB + "=1\r\n");
    TTimetable table{};
    SetLesson(table, 'A', 0, 0, "first");
    WriteBytes(Path(DataFile), std::string(reinterpret_cast<const char*>(&table), sizeof table));
    TDocument doc;
    PrepareRefresh(doc, {2025, 1, 15});
    ASSERT_EQ(GetLesson(doc.Stored, 'A', 0, 0), "first");
    ASSERT_TRUE(doc.Settings.EvenWeekIsB);

    SetLesson(table, 'A', 0, 0, "again");
    inOtherProcess([&] {
        SafeReplaceFile(Path(DataFile).string(), std::string_view(reinterpret_cast<const char*>(&table), sizeof table));
        SaveParity(false);
    });
    PrepareRefresh(doc, {2025, 1, 15});
    EXPECT_EQ(GetLesson(doc.Stored, 'A', 0, 0), "again");
    EXPECT_FALSE(doc.Settings.EvenWeekIsB);

    SetLesson(table, 'A', 0, 0, "third");
    inOtherProcess([&] { WriteBytes(Path(DataFile), std::string(reinterpret_cast<const char*>(&table), sizeof table)); });
    PrepareRefresh(doc, {2025, 1, 15});
    EXPECT_EQ(GetLesson(doc.Stored, 'A', 0, 0), "third");
}

// A data file that opens but cannot be read: the texts are there for the window, and
// the error is the refresh's outcome; the document keeps the timetable it held.
TEST_F(RefreshTest, ShortDataFileIsAnOutcomeAfterTheTexts) {
    WriteBytes(Path(DataFile), std::string(100, 'x'));
    WriteSettings(DataFileLine() + "Nyelv=English\r\n");
    TDocument doc;
    SetLesson(doc.Stored, 'A', 0, 0, "kept");
    const TRefresh r = PrepareRefresh(doc, {2025, 1, 15});
    EXPECT_EQ(r.Timetable, TTimetableOutcome::ReadFailed);
    ASSERT_TRUE(r.Error);
    EXPECT_EQ(r.Error->Text, TText::ShortDataFile);
    EXPECT_EQ(r.Error->Args, std::vector<std::string>{Path(DataFile).string()});
    EXPECT_EQ(r.Texts[TText::ExitCaption], "Exit");
    EXPECT_EQ(GetLesson(doc.Stored, 'A', 0, 0), "kept");
}

// A bad language file stops the refresh before any text or the data file is read.
TEST_F(RefreshTest, BadLanguageFileStopsBeforeTheTexts) {
    WriteBytes(Path(LanguageFile), "[Languages]\r\n00000=-\r\n");
    WriteBytes(Path(DataFile), std::string(DataFileSize, '\x01'));
    TDocument doc;
    const TRefresh r = PrepareRefresh(doc, {2025, 1, 15});
    EXPECT_EQ(r.Language, TLanguageResult::BadLanguageFile);
    EXPECT_EQ(r.Texts[TText::ProgramTitle], "");
    EXPECT_EQ(GetLesson(doc.Stored, 'A', 0, 0), "");
}

} // namespace
