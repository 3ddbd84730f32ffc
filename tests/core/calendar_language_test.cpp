#include "calendar.hpp"
#include "ini.hpp"
#include "language.hpp"
#include "program_paths.hpp"
#include "settings.hpp"
#include "test_util.hpp"
#include "wordings.hpp"

namespace {

TEST(Calendar, LeapYearsAndMonthLengths) {
    EXPECT_FALSE(YearIsLeap(1900));
    EXPECT_TRUE(YearIsLeap(2000));
    EXPECT_TRUE(YearIsLeap(2004));
    EXPECT_FALSE(YearIsLeap(2100));
    EXPECT_FALSE(YearIsLeap(2023));
    EXPECT_EQ(MonthLength(2024, 2), 29);
    EXPECT_EQ(MonthLength(2023, 2), 28);
    EXPECT_EQ(MonthLength(2023, 4), 30);
    EXPECT_EQ(MonthLength(2023, 12), 31);
    EXPECT_THROW(MonthLength(2023, 13), std::out_of_range);
    EXPECT_THROW(MonthLength(2023, 0), std::out_of_range);
}

TEST(Calendar, WeekNumberIsDayOfYearDivSevenPlusOne) {
    const std::pair<TDate, int> cases[] = {
        {{2025, 1, 1}, 1},    {{2025, 1, 6}, 1},    {{2025, 1, 7}, 2},
        {{2025, 1, 13}, 2},   {{2025, 2, 1}, 5}, // day 32
        {{2023, 12, 31}, 53}, {{2024, 12, 31}, 53}, {{2023, 12, 30}, 53},
        {{2024, 12, 29}, 53}, {{2023, 12, 29}, 52}, // day 363 of a common year
        {{2024, 3, 1}, 9},                          // day 61 of a leap year
    };
    for (auto [date, week] : cases) {
        SCOPED_TRACE(testing::Message() << date.Year << "-" << date.Month << "-" << date.Day);
        EXPECT_EQ(WeekNumber(date), week);
    }
}

TEST(Calendar, IsoWeekdays) {
    const std::pair<TDate, int> cases[] = {
        {{2025, 1, 6}, 1},  {{2024, 12, 31}, 2}, {{2025, 1, 1}, 3},  {{2026, 12, 17}, 4},
        {{2000, 2, 25}, 5}, {{2026, 12, 19}, 6}, {{2000, 2, 27}, 7}, {{2024, 2, 29}, 4},
    };
    for (auto [date, weekday] : cases) {
        SCOPED_TRACE(testing::Message() << date.Year << "-" << date.Month << "-" << date.Day);
        EXPECT_EQ(IsoWeekday(date), weekday);
    }
}

// Whole weeks from Monday 1 January 2001; before it the count goes on below 1.
TEST(Calendar, MondayWeekNumberCountsWholeWeeks) {
    const std::pair<TDate, int> cases[] = {
        {{2001, 1, 1}, 1},      {{2001, 1, 7}, 1},      {{2001, 1, 8}, 2},    {{2000, 12, 31}, 0},
        {{2000, 12, 25}, 0},    {{2000, 12, 24}, -1},   {{1999, 1, 1}, -104}, {{2024, 2, 29}, 1209},
        {{2026, 12, 14}, 1355}, {{2026, 12, 13}, 1354}, {{2100, 3, 1}, 5175},
    };
    for (auto [date, week] : cases) {
        SCOPED_TRACE(testing::Message() << date.Year << "-" << date.Month << "-" << date.Day);
        EXPECT_EQ(MondayWeekNumber(date), week);
    }
}

TEST(Calendar, WeekLetterFollowsParity) {
    EXPECT_EQ(WeekLetter(3, true), 'A');
    EXPECT_EQ(WeekLetter(4, true), 'B');
    EXPECT_EQ(WeekLetter(3, false), 'B');
    EXPECT_EQ(WeekLetter(4, false), 'A');
    // Monday 6 and Tuesday 7 January 2025 fall in different weeks of the school's count,
    // while the last day of 2024 and the first of 2025 share a letter.
    EXPECT_NE(WeekLetter(WeekNumber({2025, 1, 6}), true), WeekLetter(WeekNumber({2025, 1, 7}), true));
    EXPECT_EQ(WeekLetter(WeekNumber({2024, 12, 31}), true), WeekLetter(WeekNumber({2025, 1, 1}), true));
}

class LanguageTest : public ProgramDirTest {
protected:
    void UseLanguageFile(const std::string& bytes) {
        WriteBytes(Path(LanguageFile), bytes);
        LangFileName = Path(LanguageFile).string();
    }
    std::string SavedLanguage() { return TIniFile(SettingsFileName()).ReadString("Default", "Nyelv", "<none>"); }
};

TEST_F(LanguageTest, KeysArePaddedToFiveDigits) {
    EXPECT_EQ(LangKey(0), "00000");
    EXPECT_EQ(LangKey(13), "00013");
    EXPECT_EQ(LangKey(12345), "12345");
    EXPECT_EQ(LangKey(123456), "123456");
}

TEST_F(LanguageTest, TextsComeFromTheLanguageInUse) {
    CurrentLanguage = "English";
    EXPECT_EQ(LangText(TText::ProgramTitle), ""); // no language file yet
    UseLanguageFile("[English]\r\n00013=Timetable\r\n00017=\r\n[Magyar]\r\n00013=\xD3rarend\r\n");
    EXPECT_EQ(LangText(TText::ProgramTitle), "Timetable");
    EXPECT_EQ(LangText(TText::WeekButtonEditing), "");
    CurrentLanguage = "magyar";
    EXPECT_EQ(LangText(TText::ProgramTitle), "\xD3rarend");
}

// Texts that older language files lack have built-in wordings in the language in use;
// the others stay empty, as those files expect.
TEST_F(LanguageTest, TextsNewerThanTheFileHaveBuiltInWordings) {
    UseLanguageFile("[English]\r\n00013=Timetable\r\n[Magyar]\r\n00024=Nyomtat\r\n");
    CurrentLanguage = "English";
    EXPECT_EQ(LangText(TText::PrintCaption), "Print...");
    EXPECT_EQ(LangText(TText::MondayWeeksItem), "Weeks begin on Monday");
    EXPECT_EQ(LangText(TText::CloseQuestion), "");
    EXPECT_EQ(BuiltInText(TText::CloseQuestion), "You are still editing. Unsaved changes will be lost. Exit anyway?");
    EXPECT_EQ(BuiltInText(TText::ProgramTitle), "");
    CurrentLanguage = "Magyar";
    EXPECT_EQ(LangText(TText::PrintCaption), "Nyomtat");
    EXPECT_EQ(LangText(TText::PdfCaption), "Ment\xE9s PDF-be...");
    EXPECT_EQ(LangText(TText::MondayWeeksItem), "A h\xE9t h\xE9tf\xF5n kezd\xF5"
                                                "dik");
}

// Placeholders are filled in one pass: what an argument holds is never filled again.
TEST(FillInTest, FillsEachPlaceholderOnce) {
    struct Case {
        std::string text;
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {"Cannot save %1: %2", {"/a%2b", "No space"}, "Cannot save /a%2b: No space"},
        {"%2 before %1", {"x", "y"}, "y before x"},
        {"100% sure of %3", {"x"}, "100% sure of %3"},
        {"%", {}, "%"},
    };
    for (const Case& c : cases) EXPECT_EQ(FillIn(c.text, c.args), c.expected) << c.text;
}

// A worded failure is in English to the program, whatever language the window speaks.
TEST_F(LanguageTest, WordedErrorKeepsItsPartsAndSpeaksEnglishInWhat) {
    CurrentLanguage = "Magyar";
    const EWordedError error(TText::CannotSave, {"/f.dat", "No space left on device"});
    EXPECT_STREQ(error.what(), "Cannot save /f.dat: No space left on device");
    EXPECT_EQ(error.Text, TText::CannotSave);
    EXPECT_EQ(BuiltInText(TText::CannotSave), "Nem siker\xFClt menteni: %1 (%2)");
}

// The built-in wordings are the shipped file's, every text in both languages, read back
// as the program reads a language file; a number the file lacks has none.
TEST(Wordings, BuiltInWordingsAreTheShippedFile) {
    const TIniFile shipped(ShippedLanguageFile);
    std::set<TextId> shippedIds;
    for (const char* language : {"Magyar", "English"}) {
        SCOPED_TRACE(language);
        const bool english = std::string(language) == "English";
        const std::vector<std::string> keys = shipped.ReadSection(language);
        ASSERT_GT(keys.size(), 100u);
        for (const std::string& key : keys) {
            const TextId id = std::stoi(key);
            ASSERT_EQ(LangKey(id), key);
            shippedIds.insert(id);
            EXPECT_EQ(BuiltInWording(TText(id), english), shipped.ReadString(language, key, "")) << "text " << key;
        }
    }
    for (TextId id = 0; id <= 1000; ++id)
        if (!shippedIds.contains(id)) {
            EXPECT_EQ(BuiltInWording(TText(id), false), "") << "text " << id;
            EXPECT_EQ(BuiltInWording(TText(id), true), "") << "text " << id;
        }
}

// Which texts stand in for a language file's: not the first files' own, an empty one
// included, nor the Qt locale, which is right only for the language it is written for.
TEST_F(LanguageTest, OnlyNewerTextsAndTheEditTextsStandIn) {
    const std::pair<TText, bool> cases[] = {
        {TText::Monday, false},           {TText::ExitCaption, false}, {TText::EditingCaption, true},
        {TText::CloseQuestion, true},     {TText::EditCaption, true},  {TText::BothWeeksEmpty, false},
        {TText::WeekWord, false},         {TText::PrintCaption, true}, {TText::QtLocale, false},
        {TText::OverwriteQuestion, true}, {TText::CheckFailed, true},  {TText::StopPublishingCaption, true},
    };
    for (const char* language : {"Magyar", "English"}) {
        CurrentLanguage = language;
        for (const auto& [id, standsIn] : cases)
            EXPECT_EQ(BuiltInText(id).empty(), !standsIn) << language << " text " << TextId(id);
    }
}

TEST_F(LanguageTest, ExistingLanguageIsKeptWithoutWriting) {
    UseLanguageFile("[Languages]\n00000=-\n[English]\n00001=Monday\n");
    CurrentLanguage = "English";
    EXPECT_EQ(ResolveLanguage(), TLanguageResult::Resolved);
    EXPECT_EQ(CurrentLanguage, "English");
    EXPECT_FALSE(std::filesystem::exists(SettingsFileName()));
}

TEST_F(LanguageTest, MissingLanguageFallsBackThroughTheList) {
    UseLanguageFile("[Languages]\n00000=Deutsch\n00001=English\n00002=-\n[English]\n00001=Monday\n");
    CurrentLanguage = "Deutsch";
    EXPECT_EQ(ResolveLanguage(), TLanguageResult::Resolved);
    EXPECT_EQ(CurrentLanguage, "English");
    EXPECT_EQ(SavedLanguage(), "English");
    EXPECT_EQ(LangText(TText::Monday), "Monday");
}

// The scan ends at a section that exists, or fails at "-" or after the list's last
// entry; an empty or missing entry is tried like any other, and each name tried is saved.
TEST_F(LanguageTest, ScanOfTheLanguageList) {
    struct Case {
        const char* what;
        const char* file; // nullptr: no language file
        TLanguageResult result;
        const char* language; // CurrentLanguage afterwards
        const char* saved;    // "Nyelv" in the settings file afterwards
    };
    constexpr auto Bad = TLanguageResult::BadLanguageFile;
    constexpr auto Resolved = TLanguageResult::Resolved;
    const Case cases[] = {
        {"list starts with -", "[Languages]\n00000=-\n[English]\n00001=Monday\n", Bad, "-", "<none>"},
        {"list runs out", "[Languages]\n00000=Deutsch\n00001=Klingon\n", Bad, "Klingon", "Klingon"},
        {"empty entry is tried, then the next", "[Languages]\n00000=\n00001=English\n[English]\n00001=Monday\n",
         Resolved, "English", "English"},
        {"gap in the list", "[Languages]\n00000=Klingon\n00003=English\n[English]\n00001=Monday\n", Resolved, "English",
         "English"},
        {"gap to the last entry there can be", "[Languages]\n00000=Klingon\n99999=English\n[English]\n1=x\n", Resolved,
         "English", "English"},
        {"gap, then nothing", "[Languages]\n00000=Klingon\n00007=Vulcan\n", Bad, "Vulcan", "Vulcan"},
        {"unpadded number is no entry", "[Languages]\n00000=Klingon\n1=English\n[English]\n1=x\n", Bad, "Klingon",
         "Klingon"},
        {"entry number past the bound", "[Languages]\n00000=Klingon\n99999999=English\n[English]\n1=x\n", Bad,
         "Klingon", "Klingon"},
        {"no list", "[English]\n00001=Monday\n", Bad, "Deutsch", "<none>"},
        {"list names itself", "[Languages]\n00000=Languages\n00001=-\n", Resolved, "Languages", "Languages"},
        {"no language file", nullptr, Bad, "Deutsch", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(SettingsFileName());
        if (c.file)
            UseLanguageFile(c.file);
        else
            LangFileName = Path("no-such-file.ini").string();
        CurrentLanguage = "Deutsch";
        EXPECT_EQ(ResolveLanguage(), c.result);
        EXPECT_EQ(CurrentLanguage, c.language);
        EXPECT_EQ(SavedLanguage(), c.saved);
    }
}

// An empty entry is saved as it was read, as any other name tried.
TEST_F(LanguageTest, EmptyEntryIsSavedAsTried) {
    UseLanguageFile("[Languages]\n00000=\n[Deutsch]\n00001=Montag\n");
    WriteBytes(SettingsFileName(), "[Default]\r\nNyelv=Klingon\r\n");
    CurrentLanguage = "Klingon";
    EXPECT_EQ(ResolveLanguage(), TLanguageResult::BadLanguageFile);
    EXPECT_EQ(ReadBytes(SettingsFileName()), "[Default]\r\nNyelv=\r\n");
}

// The language file we ship: both languages complete, Windows-1250 with CRLF line ends.
TEST_F(LanguageTest, ShippedLanguageFileIsComplete) {
    const std::string bytes = ReadBytes(ShippedLanguageFile);
    ASSERT_FALSE(bytes.empty());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a line feed without a carriage return at " << i;
        } else if (bytes[i] == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "a lone carriage return at " << i;
        }
    }
    EXPECT_EQ(bytes.find("\xC3"), std::string::npos) << "looks like UTF-8";
    // Read as the file holds them, without built-in wordings.
    const TIniFile file(ShippedLanguageFile);
    auto text = [&](const char* section, TText id) { return file.ReadString(section, LangKey(TextId(id)), ""); };
    EXPECT_EQ(file.ReadString("Languages", "00000", ""), "Magyar");
    EXPECT_EQ(file.ReadString("Languages", "00001", ""), "English");
    EXPECT_EQ(file.ReadString("Languages", "00002", ""), "-");
    for (const char* language : {"Magyar", "English"}) {
        SCOPED_TRACE(language);
        for (TextId id = TextId(TText::Monday); id <= TextId(TText::MondayWeeksItem); ++id)
            if (id != 17) {
                EXPECT_NE(text(language, TText(id)), "") << "text " << id;
            }
        EXPECT_NE(text(language, TText::EditingCaption), text(language, TText::EditCaption));
        EXPECT_NE(text(language, TText::WeekButtonEditing), text(language, TText::WeekButtonViewing));
    }
    EXPECT_EQ(text("Magyar", TText::Monday), "H\xE9tf\xF5");
}

} // namespace
