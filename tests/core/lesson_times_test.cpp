/*
 * Checks lesson times from typed or stored text to the lesson marked at a given moment. Text is
 * parsed into spans of minutes since midnight, one optional span per lesson, and an empty optional
 * means an untimed lesson throughout. The tests on the LessonTimesFile fixture pass such spans
 * through a settings file in its folder, while the others work on values alone. Lessons count from
 * 0 in the code but from 1 in the file's keys.
 */
#include "lesson_times.hpp"

#include "ini.hpp"
#include "program_paths.hpp"
#include "test_util.hpp"

#include <optional>
#include <vector>

namespace {

// Gives minutes since midnight, so Span(8, 0, 8, 45) is {480, 525}. It is optional to let it stand
// beside {} in the tables, and it doesn't check that the end follows the start.
std::optional<TLessonSpan> Span(int startHour, int startMinute, int endHour, int endMinute) {
    return TLessonSpan{startHour * 60 + startMinute, endHour * 60 + endMinute};
}

TEST(LessonTimes, ClockTimesAndSpans) {
    // The hour may have one or two digits but the minutes need exactly two, and blanks are
    // accepted around the time, not inside it. 8 * 60 + 5 gives 485, and 1439 is the last minute
    // of a day, so 24:00 is refused.
    const std::pair<const char*, std::optional<int>> times[] = {
        {"08:05", 485}, {"8:05", 485},   {" 08:05\t", 485}, {"00:00", 0},  {"23:59", 1439}, {"24:00", {}},
        {"12:60", {}},  {"8:5", {}},     {"085", {}},       {"08.05", {}}, {"", {}},        {"08:05:00", {}},
        {"-8:05", {}},  {"+8:05", {}},   {"123:45", {}},    {"0x:05", {}}, {"08::5", {}},   {"0::00", {}},
        {"08 :05", {}}, {"\xE9:05", {}}, {":", {}},         {"08:", {}},
    };
    for (auto [text, minutes] : times) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseClockTime(text), minutes);
    }
    // The hour is padded to two digits, so a typed "8:05" comes back as "08:05".
    EXPECT_EQ(FormatClockTime(485), "08:05");
    EXPECT_EQ(FormatClockTime(1439), "23:59");

    // A span needs two valid times and exactly one hyphen, with blanks allowed around it, and its
    // end must be later than its start.
    const std::pair<const char*, std::optional<TLessonSpan>> spans[] = {
        {"08:00-08:45", Span(8, 0, 8, 45)},
        {"8:00 - 8:45", Span(8, 0, 8, 45)},
        {"23:00-23:59", Span(23, 0, 23, 59)},
        {"08:45-08:00", {}}, // the end before the start
        {"08:00-08:00", {}}, // no time at all
        {"08:00", {}},
        {"08:00-", {}},
        {"-08:45", {}},
        {"08:00-08:45-09:30", {}},
        {"08:00 08:45", {}},
        {"ora", {}},
        {"", {}},
    };
    for (const auto& [text, span] : spans) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseLessonSpan(text), span);
    }
    EXPECT_EQ(FormatLessonSpan({480, 525}), "08:00-08:45");
}

// What the dialog refuses, and the first lesson in the wrong.
TEST(LessonTimes, TypedTimesAreCheckedLessonByLesson) {
    using P = TTimesProblem;
    struct Case {
        const char* name;
        std::array<TTypedTimes, LessonsPerDay> typed;
        P problem;
        int lesson;
    };
    // Rows shorter than the day leave the remaining lessons blank. A start is compared with the
    // end of the last timed lesson before it: 08:45 after 08:45 passes, 8:40 doesn't, and an
    // untimed lesson between doesn't reset the comparison, so 8:00 still clashes with 10:45 two
    // places earlier.
    const Case cases[] = {
        {"nothing typed", {}, P::None, -1},
        {"two lessons, a gap between", {{{"8:00", "8:45"}, {}, {"10:00", "10:45"}}}, P::None, -1},
        {"back to back", {{{"08:00", "08:45"}, {"08:45", "09:30"}}}, P::None, -1},
        {"blanks only are no time", {{{" ", "\t"}, {"8:00", "8:45"}}}, P::None, -1},
        {"a start alone", {{{"8:00", "8:45"}, {"9:00", ""}}}, P::NotATime, 1},
        {"an end alone", {{{}, {}, {"", "9:45"}}}, P::NotATime, 2},
        {"a word", {{{"nyolc", "8:45"}}}, P::NotATime, 0},
        {"25 o'clock", {{{"8:00", "8:45"}, {"9:00", "9:45"}, {"10:00", "25:00"}}}, P::NotATime, 2},
        {"ends before it starts", {{{"8:00", "8:45"}, {"9:45", "9:00"}}}, P::EndNotAfterStart, 1},
        {"ends as it starts", {{{"8:00", "8:00"}}}, P::EndNotAfterStart, 0},
        {"starts before the one before ends", {{{"8:00", "8:45"}, {"8:40", "9:25"}}}, P::Overlap, 1},
        {"out of order past an untimed lesson", {{{"10:00", "10:45"}, {}, {"8:00", "8:45"}}}, P::Overlap, 2},
        {"the first problem wins", {{{"9:00", "8:00"}, {"x", "y"}}}, P::EndNotAfterStart, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TTimesCheck check = CheckTypedTimes(c.typed);
        EXPECT_EQ(check.Problem, c.problem);
        EXPECT_EQ(check.Lesson, c.lesson);
    }
    // A check without problems also hands back the parsed spans, each at its own lesson's place,
    // with the gap kept as an empty entry.
    const TTimesCheck good = CheckTypedTimes({{{"8:00", "8:45"}, {}, {" 10:00 ", "10:45"}}});
    const TLessonTimes expected{Span(8, 0, 8, 45), std::nullopt, Span(10, 0, 10, 45)};
    EXPECT_EQ(good.Times, expected);
}

class LessonTimesFile : public ProgramDirTest {
protected:
    void WriteSettings(const std::string& bytes) { WriteBytes(Path(SettingsFile), bytes); }
};

TEST_F(LessonTimesFile, NoFileAndNoSectionMeanNoTimes) {
    EXPECT_FALSE(AnyLessonTimed(LoadLessonTimes()));
    WriteSettings("[Default]\r\nNyelv=English\r\n");
    EXPECT_FALSE(AnyLessonTimed(LoadLessonTimes()));
}

// A bad value leaves its lesson untimed, and nothing else.
TEST_F(LessonTimesFile, BadValuesInTheFileAreLeftOut) {
    // Lesson 4 starts at minute 510, before lesson 1 ends at 525, so the later lesson is the one
    // dropped. Key 8 lies beyond the seven lessons and is ignored, and having it before key 7 does
    // no harm.
    WriteSettings("[Default]\r\nNyelv=English\r\n"
                  "[csenget\xC9s]\r\n" // names match without regard to case
                  "1=08:00-08:45\r\n"
                  "2=09:00\r\n"
                  "3=09:50-09:10\r\n"
                  "4=08:30-09:15\r\n" // overlaps lesson 1
                  "5=10:00-10:45\r\n"
                  "6=\r\n"
                  "8=13:00-13:45\r\n"
                  "7=12:00-12:45 extra\r\n");
    const TLessonTimes expected{Span(8, 0, 8, 45), {}, {}, {}, Span(10, 0, 10, 45), {}, {}};
    EXPECT_EQ(LoadLessonTimes(), expected);
    // The dialog is shown each value as it stands, the ones left out too.
    const std::array<TTypedTimes, LessonsPerDay> typed = LoadTypedLessonTimes();
    // Each value is split at its hyphen without being checked: "09:00" has no hyphen and becomes a
    // start with an empty end, and the last end keeps its " extra".
    const std::vector<std::pair<std::string, std::string>> shown{
        {"08:00", "08:45"}, {"09:00", ""}, {"09:50", "09:10"}, {"08:30", "09:15"},
        {"10:00", "10:45"}, {"", ""},      {"12:00", "12:45 extra"}};
    for (std::size_t lesson = 0; lesson < shown.size(); ++lesson) {
        EXPECT_EQ(typed[lesson].Start, shown[lesson].first) << lesson;
        EXPECT_EQ(typed[lesson].End, shown[lesson].second) << lesson;
    }
}

TEST_F(LessonTimesFile, SavedTimesReadBackAndOnlyChangesAreWritten) {
    WriteSettings("[Default]\r\nNyelv=English\r\n");
    // With nothing timed and nothing stored, the save must not even add an empty section.
    SaveLessonTimes({});
    EXPECT_EQ(ReadBytes(Path(SettingsFile)), "[Default]\r\nNyelv=English\r\n");

    const TLessonTimes times{Span(8, 0, 8, 45), {}, Span(9, 55, 10, 40)};
    SaveLessonTimes(times);
    // Lesson 2 had no key and has no time, so no empty "2=" line is written for it.
    EXPECT_EQ(ReadBytes(Path(SettingsFile)),
              "[Default]\r\nNyelv=English\r\n[Csenget\xE9s]\r\n1=08:00-08:45\r\n3=09:55-10:40\r\n");
    EXPECT_EQ(LoadLessonTimes(), times);

    // Clearing a lesson that has a key empties the value instead of deleting the line, and an
    // empty value loads as untimed.
    SaveLessonTimes({{{}, {}, Span(9, 55, 10, 40)}});
    EXPECT_EQ(ReadBytes(Path(SettingsFile)), "[Default]\r\nNyelv=English\r\n[Csenget\xE9s]\r\n1=\r\n3=09:55-10:40\r\n");
}

// Lessons 1, 2 and 4 timed, 3 not (a Tuesday unless said otherwise).
TEST(LessonTimes, TheLessonMarkedAndWhenItChanges) {
    const TLessonTimes times{Span(8, 0, 8, 45), Span(8, 55, 9, 40), {}, Span(10, 0, 10, 45)};
    using S = TLessonState;
    struct Case {
        int weekday;
        TTimeOfDay now;
        TMarkedLesson marked;
        std::optional<TTimeOfDay> change;
    };
    // The change is the first start or end strictly after now: at 8:45:00 it is 8:55, not 8:45
    // again. NextLessonChange isn't given the weekday, so Saturday and Sunday still have changes
    // though no lesson is marked.
    const Case cases[] = {
        {2, {6, 30, 0}, {S::Next, 0}, TTimeOfDay{8, 0, 0}},   // before the first lesson
        {2, {7, 59, 59}, {S::Next, 0}, TTimeOfDay{8, 0, 0}},  //
        {2, {8, 0, 0}, {S::Now, 0}, TTimeOfDay{8, 45, 0}},    // a lesson holds its start ...
        {2, {8, 44, 59}, {S::Now, 0}, TTimeOfDay{8, 45, 0}},  //
        {2, {8, 45, 0}, {S::Next, 1}, TTimeOfDay{8, 55, 0}},  // ... not its end: between lessons
        {2, {9, 20, 0}, {S::Now, 1}, TTimeOfDay{9, 40, 0}},   //
        {2, {9, 45, 0}, {S::Next, 3}, TTimeOfDay{10, 0, 0}},  // the untimed lesson 3 is passed over
        {2, {10, 30, 0}, {S::Now, 3}, TTimeOfDay{10, 45, 0}}, //
        {2, {10, 45, 0}, {}, std::nullopt},                   // after the last
        {5, {8, 10, 0}, {S::Now, 0}, TTimeOfDay{8, 45, 0}},   // Friday
        {6, {8, 10, 0}, {}, TTimeOfDay{8, 45, 0}},            // Saturday: nothing to mark
        {7, {9, 0, 0}, {}, TTimeOfDay{9, 40, 0}},             // Sunday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.weekday << " " << c.now.Hour << ":" << c.now.Minute << ":"
                                        << c.now.Second);
        EXPECT_EQ(MarkedLesson(times, c.weekday, c.now), c.marked);
        const std::optional<TTimeOfDay> change = NextLessonChange(times, c.now);
        // Both must be present or both absent. The assertion stops the test on a mismatch, so the
        // dereferences below can't meet an empty optional.
        ASSERT_EQ(change.has_value(), c.change.has_value());
        if (change) {
            EXPECT_EQ(change->Seconds(), c.change->Seconds());
        }
    }
    // With no lesson timed there is nothing to mark even on a weekday, and no later change to wait
    // for.
    EXPECT_EQ(MarkedLesson({}, 2, {9, 0, 0}), TMarkedLesson{});
    EXPECT_FALSE(NextLessonChange({}, {9, 0, 0}));
}

} // namespace
