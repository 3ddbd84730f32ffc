#include "day_changes.hpp"

#include "ini.hpp"
#include "test_util.hpp"

#include <sys/wait.h>
#include <unistd.h>

namespace {

class DayChangesTest : public ProgramDirTest {
protected:
    std::string File() const { return Path(DayChangesName).string(); }
    // Sets a change as the user does on Day.
    void Set(const TDate& date, int lesson, const std::optional<std::string>& text) {
        SetDayChange(File(), date, lesson, text, Day);
    }
    TDate Day{2027, 1, 12};
};

TEST(DayChangeDates, TheFileLiesBesideTheDataFile) {
    EXPECT_EQ(DayChangesFile("/srv/iskola/timetable.dat"), "/srv/iskola/valtozasok.ini");
    EXPECT_EQ(DayChangesFile("timetable.dat"), "./valtozasok.ini");
    EXPECT_EQ(DayChangesFile(""), "");
}

// A key replaces the lesson, an empty value cancels it, a missing key changes nothing;
// what cannot be read as a change is left out and named.
TEST_F(DayChangesTest, ReadsChangesAndNamesWhatItLeavesOut) {
    WriteBytes(File(), "[2027-01-12]\r\n"
                       "3=Fizika 12\r\n"
                       "5=\r\n"
                       "8=T\xF6ri\r\n"
                       "3=again\r\n"
                       "2=\" Rajz \"\r\n"
                       "[2027-02-30]\r\n1=x\r\n"
                       "[h\xE9tf\xF5]\r\n1=x\r\n"
                       "[2027-01-13]\r\n"
                       "1=123456789012345678901\r\n"
                       "7=12345678901234567890\r\n"
                       "garbage line\r\n"
                       "[2027-01-12]\r\n4=later\r\n"
                       "[2027-01-14]\r\n; nothing but a comment\r\n");
    const TDayChanges read = ReadDayChanges(File());
    ASSERT_EQ(read.Days.size(), 2u);
    const TDayChange& tuesday = read.Days.at({2027, 1, 12});
    EXPECT_EQ(tuesday[2], std::optional<std::string>("Fizika 12"));
    EXPECT_EQ(tuesday[4], std::optional<std::string>(""));
    EXPECT_EQ(tuesday[1], std::optional<std::string>(" Rajz "));
    for (int lesson : {0, 3, 5, 6}) EXPECT_FALSE(tuesday[static_cast<std::size_t>(lesson)]) << lesson;
    const TDayChange& wednesday = read.Days.at({2027, 1, 13});
    EXPECT_FALSE(wednesday[0]);
    EXPECT_EQ(wednesday[6], std::optional<std::string>("12345678901234567890"));

    EXPECT_EQ(ChangeOf(read.Days, {2027, 1, 12}, 2), std::optional<std::string>("Fizika 12"));
    EXPECT_FALSE(ChangeOf(read.Days, {2027, 1, 26}, 2)); // the same weekday a fortnight on
    EXPECT_FALSE(ChangeOf(read.Days, {2027, 1, 12}, 7));

    std::vector<std::pair<std::string, TChangeFault>> problems;
    for (const TChangeProblem& p : read.Problems) {
        EXPECT_EQ(p.File, File());
        problems.emplace_back(p.Where, p.Fault);
    }
    const std::vector<std::pair<std::string, TChangeFault>> expected = {
        {"[2027-01-12] 8", TChangeFault::NotALesson},
        {"[2027-01-12] 3", TChangeFault::Repeated},
        {"[2027-02-30]", TChangeFault::NotADate},
        {"[h\xE9tf\xF5]", TChangeFault::NotADate},
        {"[2027-01-13] 1", TChangeFault::TooLong},
        {"[2027-01-12]", TChangeFault::Repeated},
    };
    EXPECT_EQ(problems, expected);

    // The user is told the file, the place and why, in the language in use.
    CurrentLanguage = "English";
    LangFileName = ShippedLanguageFile;
    EXPECT_EQ(ProblemText(read.Problems[4]), File() + ": [2027-01-13] 1 is ignored: longer than 20 characters");
}

TEST_F(DayChangesTest, AMissingFileHasNoChangesAndAnUnreadableOneIsAnError) {
    EXPECT_TRUE(ReadDayChanges(File()).Days.empty());
    std::filesystem::create_directory(File());
    EXPECT_THROW(ReadDayChanges(File()), EIniReadError);
    EXPECT_THROW(Set({2027, 1, 12}, 0, "x"), EIniFileException);
}

// Setting, cancelling and removing write the file as the program's INI files are
// written: Windows-1250 bytes, CRLF, dates in order; every text reads back as it was.
TEST_F(DayChangesTest, SetCancelAndRemove) {
    Set({2027, 1, 14}, 0, "Matek (Kov\xE1" "cs)");
    Set({2027, 1, 12}, 4, "");
    Set({2027, 1, 12}, 2, "Fizika 12\r\nlong enough to be cut");
    Set({2027, 1, 13}, 6, " \"quoted\" ");
    EXPECT_EQ(ReadBytes(File()), "[2027-01-12]\r\n3=Fizika 12  long enou\r\n5=\r\n"
                                 "[2027-01-13]\r\n7=\" \"quoted\" \"\r\n"
                                 "[2027-01-14]\r\n1=Matek (Kov\xE1" "cs)\r\n");
    const TDayChanges read = ReadDayChanges(File());
    EXPECT_TRUE(read.Problems.empty());
    EXPECT_EQ(ChangeOf(read.Days, {2027, 1, 13}, 6), std::optional<std::string>(" \"quoted\" "));
    EXPECT_EQ(ChangeOf(read.Days, {2027, 1, 12}, 4), std::optional<std::string>(""));

    Set({2027, 1, 12}, 2, std::nullopt);
    Set({2027, 1, 12}, 4, std::nullopt);
    Set({2027, 1, 13}, 6, std::nullopt);
    EXPECT_EQ(ReadBytes(File()), "[2027-01-14]\r\n1=Matek (Kov\xE1" "cs)\r\n");
}

// Changes more than 30 days past go at the next save, and so do lines that were left
// out; the file never grows without bound.
TEST_F(DayChangesTest, OldChangesAgeOutAtTheNextSave) {
    WriteBytes(File(), "[2026-12-12]\r\n1=thirty-one days ago\r\n"
                       "[2026-12-13]\r\n1=thirty days ago\r\n"
                       "[2027-01-12]\r\n1=today\r\n9=bad\r\n"
                       "[not a date]\r\n1=x\r\n");
    // Reading alone changes nothing.
    EXPECT_EQ(ReadDayChanges(File()).Days.size(), 3u);
    Set({2027, 3, 1}, 0, "later");
    EXPECT_EQ(ReadBytes(File()), "[2026-12-13]\r\n1=thirty days ago\r\n"
                                 "[2027-01-12]\r\n1=today\r\n"
                                 "[2027-03-01]\r\n1=later\r\n");
    Day = {2027, 3, 1};
    Set({2027, 3, 2}, 1, "");
    EXPECT_EQ(ReadBytes(File()), "[2027-03-01]\r\n1=later\r\n[2027-03-02]\r\n2=\r\n");
}

// Two windows (or two computers on a shared folder) each set a change: each change reads
// the file again first, so neither loses the other's, nor what was saved in between.
TEST_F(DayChangesTest, AnotherWindowsChangesAreKept) {
    Set({2027, 1, 12}, 0, "first window");
    const pid_t other = ::fork();
    if (other == 0) {
        int status = 0;
        try {
            Set({2027, 1, 12}, 1, "second window");
            Set({2027, 1, 20}, 3, "");
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Set({2027, 1, 13}, 2, "first again");
    Set({2027, 1, 12}, 0, std::nullopt);
    const TDayChangeMap days = ReadDayChanges(File()).Days;
    EXPECT_FALSE(ChangeOf(days, {2027, 1, 12}, 0));
    EXPECT_EQ(ChangeOf(days, {2027, 1, 12}, 1), std::optional<std::string>("second window"));
    EXPECT_EQ(ChangeOf(days, {2027, 1, 20}, 3), std::optional<std::string>(""));
    EXPECT_EQ(ChangeOf(days, {2027, 1, 13}, 2), std::optional<std::string>("first again"));
}

} // namespace
