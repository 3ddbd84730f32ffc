#include "day_events.hpp"

#include "program_paths.hpp"
#include "test_util.hpp"

#include <map>
#include <utility>

namespace {

constexpr TDate SchoolDay{2025, 1, 15}; // a Wednesday of an A week
constexpr TDate BreakDay{2025, 1, 16};  // a Thursday the school does not teach

std::optional<TLessonSpan> Span(int startHour, int startMinute, int endHour, int endMinute) {
    return TLessonSpan{startHour * 60 + startMinute, endHour * 60 + endMinute};
}

int At(int hour, int minute, int second = 0) { return (hour * 60 + minute) * 60 + second; }

// Lesson 1 cancelled for the day, 2 changed, 3 and 4 as the timetable has them, 5 with
// a text but no time, 6 timed but free, 7 neither.
class DayEvents : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState("/nonexistent");
        LangFileName = ShippedLanguageFile;
        CurrentLanguage = "Magyar";
        Source.Times = {Span(8, 0, 8, 45),   Span(8, 55, 9, 40), Span(9, 50, 10, 35), Span(10, 55, 11, 40), {},
                        Span(12, 40, 13, 25), {}};
        Source.LeadMinutes = 5;
        // A school year of that one day: no other date teaches.
        TSchoolYear year;
        year.FirstDay = year.LastDay = SchoolDay;
        Source.Calendar = TSchoolCalendar({true, false}, year);
        Source.Lesson = [this](const TDate& date, const TTeachingDay& day, int lesson) {
            EXPECT_EQ(date, SchoolDay);
            EXPECT_EQ(day, (TTeachingDay{'A', 3}));
            return Lessons.count(lesson) ? Lessons.at(lesson) : TDayLesson{};
        };
    }

    TDaySource Source;
    std::map<int, TDayLesson> Lessons{{0, {"Matek", TLessonChange::Cancelled}},
                                      {1, {"Rajz", TLessonChange::Changed}},
                                      {2, {"Fizika", TLessonChange::None}},
                                      {3, {"K\xE9mia", TLessonChange::None}},
                                      {4, {"Magyar", TLessonChange::None}}};
};

TEST_F(DayEvents, OneReminderForEachLessonThatRuns) {
    const std::vector<TReminder> expected{
        {1, At(8, 50), At(8, 55), "2. \xF3ra 8:55: Rajz", "A h\xE9t\nEz az \xF3ra ma megv\xE1ltozott."},
        {2, At(9, 45), At(9, 50), "3. \xF3ra 9:50: Fizika", "A h\xE9t"},
        {3, At(10, 50), At(10, 55), "4. \xF3ra 10:55: K\xE9mia", "A h\xE9t"},
    };
    EXPECT_EQ(DayReminders(SchoolDay, Source), expected);
    EXPECT_TRUE(DayReminders(BreakDay, Source).empty());

    CurrentLanguage = "English";
    const std::vector<TReminder> english = DayReminders(SchoolDay, Source);
    ASSERT_EQ(english.size(), 3u);
    EXPECT_EQ(english[0].Summary, "Lesson 2 at 8:55: Rajz");
    EXPECT_EQ(english[0].Body, "Week A\nThis lesson is changed today.");

    Source.LeadMinutes = 0;
    EXPECT_TRUE(DayReminders(SchoolDay, Source).empty());
    // A lead longer than the night before the first lesson: the reminder comes at midnight.
    Source.LeadMinutes = 120;
    Source.Times[1] = Span(0, 30, 1, 0);
    EXPECT_EQ(DayReminders(SchoolDay, Source)[0].At, 0);
}

TEST_F(DayEvents, TheClockWakesOnlyWhenSomethingChanges) {
    // Lesson 1 starts and ends though it is cancelled (the window's mark moves); the free
    // lesson 6 too. A reminder at a lesson's end is one wake-up, not two.
    Source.LeadMinutes = 10;
    // The reminders of lessons 2 and 3 come as lessons 1 and 2 end; lesson 4's at 10:45.
    const std::vector<int> expected{At(8, 0),   At(8, 45),  At(8, 55),  At(9, 40),  At(9, 50), At(10, 35),
                                    At(10, 45), At(10, 55), At(11, 40), At(12, 40), At(13, 25)};
    EXPECT_EQ(DayEventTimes(SchoolDay, Source), expected);
    EXPECT_TRUE(DayEventTimes(BreakDay, Source).empty());

    const std::pair<int, int> nextAfter[] = {
        {0, At(8, 0)},           {At(7, 59, 59), At(8, 0)}, {At(8, 0), At(8, 45)},
        {At(8, 44), At(8, 45)},  {At(10, 40), At(10, 45)},  {At(13, 25), SecondsPerDay},
        {At(23, 59, 59), SecondsPerDay},
    };
    for (auto [now, next] : nextAfter) {
        SCOPED_TRACE(now);
        EXPECT_EQ(NextDayEvent(SchoolDay, now, Source), next);
    }
    EXPECT_EQ(NextDayEvent(BreakDay, At(7, 0), Source), SecondsPerDay);
}

TEST_F(DayEvents, EachReminderIsGivenOnceAndNeverLate) {
    const std::vector<TReminder> reminders = DayReminders(SchoolDay, Source);
    ASSERT_EQ(reminders.size(), 3u);
    // Waking at every event of the day gives each reminder once, at its time.
    TReminderLog log;
    std::vector<std::pair<int, int>> given; // when, which lesson
    for (int now = 0; now < SecondsPerDay; now = NextDayEvent(SchoolDay, now, Source))
        if (const std::optional<TReminder> r = log.Due(SchoolDay, now, reminders)) given.emplace_back(now, r->Lesson);
    EXPECT_EQ(given, (std::vector<std::pair<int, int>>{{At(8, 50), 1}, {At(9, 45), 2}, {At(10, 50), 3}}));

    // Asleep from 8:30 to 9:47: lesson 2 has begun, so only lesson 3's comes, once.
    TReminderLog late;
    EXPECT_FALSE(late.Due(SchoolDay, At(8, 30), reminders));
    const std::optional<TReminder> woke = late.Due(SchoolDay, At(9, 47), reminders);
    ASSERT_TRUE(woke);
    EXPECT_EQ(woke->Lesson, 2);
    EXPECT_FALSE(late.Due(SchoolDay, At(9, 48), reminders));
    // Woken after a lesson started: nothing, not even when the clock is then set back.
    TReminderLog tooLate;
    EXPECT_FALSE(tooLate.Due(SchoolDay, At(10, 56), reminders));
    EXPECT_FALSE(tooLate.Due(SchoolDay, At(10, 51), reminders));
    // Another day starts afresh.
    EXPECT_TRUE(tooLate.Due(TDate{2025, 1, 22}, At(8, 52), reminders));
}

TEST_F(DayEvents, WhatIsOnNowAndNext) {
    const std::pair<int, const char*> texts[] = {
        {At(7, 0), "K\xF6vetkez\xF5: 2. Rajz 8:55"}, // lesson 1 is cancelled
        {At(8, 10), "K\xF6vetkez\xF5: 2. Rajz 8:55"},
        {At(10, 0), "Most: 3. Fizika \xB7 K\xF6vetkez\xF5: 4. K\xE9mia 10:55"},
        {At(10, 35), "K\xF6vetkez\xF5: 4. K\xE9mia 10:55"}, // a lesson holds its start, not its end
        {At(11, 0), "Most: 4. K\xE9mia"},                 // lesson 6 is free
        {At(14, 0), "Ma nincs t\xF6"
                    "bb \xF3ra"},
    };
    for (auto [now, text] : texts) {
        SCOPED_TRACE(now);
        EXPECT_EQ(LessonsAroundText(LessonsAround(SchoolDay, now, Source)), text);
    }
    EXPECT_EQ(NextLessonText(LessonsAround(SchoolDay, At(10, 0), Source)), "K\xF6vetkez\xF5: 4. K\xE9mia 10:55");
    EXPECT_EQ(NextLessonText(LessonsAround(BreakDay, At(10, 0), Source)), "Ma nincs t\xF6"
                                                                           "bb \xF3ra");
    CurrentLanguage = "English";
    EXPECT_EQ(LessonsAroundText(LessonsAround(SchoolDay, At(10, 0), Source)),
              "Now: 3. Fizika \xB7 Next: 4. K\xE9mia 10:55");
}

TEST_F(DayEvents, TeachingDaysFollowTheRuleAndTheSchoolYear) {
    const TSchoolCalendar weekdays({true, false});
    EXPECT_EQ(weekdays.TeachingDay(SchoolDay), (TTeachingDay{'A', 3}));
    EXPECT_EQ(weekdays.TeachingDay(TDate{2025, 1, 22}), (TTeachingDay{'B', 3}));
    EXPECT_FALSE(weekdays.TeachingDay(TDate{2025, 1, 18})); // Saturday
    EXPECT_FALSE(weekdays.TeachingDay(TDate{2025, 1, 19}));
    EXPECT_EQ(TSchoolCalendar({false, false}).TeachingDay(SchoolDay), (TTeachingDay{'B', 3}));

    // A break does not teach; a make-up Saturday runs Monday's lessons of the letter given.
    TSchoolYear year;
    year.FirstDay = {2024, 9, 2};
    year.LastDay = {2025, 6, 20};
    year.BreakDays = {{"Sz\xFCnet", {{2025, 1, 16}, {2025, 1, 16}}}};
    year.MakeUpDays = {{{2025, 1, 18}, 1, 'B'}};
    const TSchoolCalendar school({true, true}, year);
    EXPECT_FALSE(school.TeachingDay(BreakDay));
    EXPECT_EQ(school.TeachingDay(TDate{2025, 1, 18}), (TTeachingDay{'B', 1}));
    EXPECT_FALSE(school.TeachingDay(TDate{2025, 1, 19}));
    EXPECT_FALSE(school.TeachingDay(TDate{2025, 6, 23})); // after the year: summer
    EXPECT_TRUE(school.TeachingDay(SchoolDay));
}

TEST_F(DayEvents, LessonsAsTheyRunOnADate) {
    TTimetable table{};
    SetLesson(table, 'A', 2, 1, "Matek");
    SetLesson(table, 'A', 2, 2, "Fizika");
    const TDayChangeMap changes = {{SchoolDay, {std::nullopt, std::string("T\xF6ri"), std::string()}}};
    const TTeachingDay wednesday{'A', 3};
    EXPECT_EQ(LessonOn(table, changes, SchoolDay, wednesday, 0).Change, TLessonChange::None);
    EXPECT_EQ(LessonOn(table, changes, SchoolDay, wednesday, 1), (TDayLesson{"T\xF6ri", TLessonChange::Changed}));
    EXPECT_EQ(LessonOn(table, changes, SchoolDay, wednesday, 2), (TDayLesson{"", TLessonChange::Cancelled}));
    EXPECT_EQ(LessonOn(table, changes, TDate{2025, 1, 29}, wednesday, 2).Text, "Fizika"); // another Wednesday
}

class ReminderLeadFile : public ProgramDirTest {};

TEST_F(ReminderLeadFile, ReadWithItsDefaultAndWrittenOnlyWhenChanged) {
    EXPECT_EQ(LoadReminderLead(), DefaultReminderLead); // no file
    const std::pair<const char*, int> values[] = {
        {"0", 0},   {"15", 15}, {" 7 ", 7}, {"120", 120}, {"121", 5}, {"-3", 5},
        {"abc", 5}, {"", 5},    {"0x10", 5}, {"9999999999", 5},
    };
    for (auto [value, minutes] : values) {
        SCOPED_TRACE(value);
        WriteBytes(Path(SettingsFile), std::string("[Csenget\xE9s]\r\nEml\xE9keztet\xF5=") + value + "\r\n");
        EXPECT_EQ(LoadReminderLead(), minutes);
    }
    const std::string before = "[Default]\r\nNyelv=English\r\n[Csenget\xE9s]\r\n1=08:00-08:45\r\n";
    WriteBytes(Path(SettingsFile), before);
    EXPECT_EQ(LoadReminderLead(), DefaultReminderLead); // a file written before the setting
    SaveReminderLead(0);
    EXPECT_EQ(ReadBytes(Path(SettingsFile)), before + "Eml\xE9keztet\xF5=0\r\n");
    EXPECT_EQ(LoadReminderLead(), 0);
    const TFileStamp stamp(Path(SettingsFile));
    SaveReminderLead(0);
    EXPECT_EQ(TFileStamp(Path(SettingsFile)), stamp);
}

} // namespace
