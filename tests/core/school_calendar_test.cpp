// Every day of two school years, answered by the day model and by a calendar written
// here with std::chrono alone; and the readers of the model (the calendar export, the
// reminders, the printed year, the day-change dialog's dates) give the same days.
#include "calendar_export.hpp"
#include "day_events.hpp"
#include "school_calendar.hpp"
#include "test_util.hpp"

#include <chrono>
#include <map>
#include <set>

namespace {

using namespace std::chrono;

TDate Of(sys_days d) {
    const year_month_day ymd(d);
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}
sys_days Days(const TDate& d) { return sys_days(year(d.Year) / month(unsigned(d.Month)) / day(unsigned(d.Day))); }
int IsoDay(sys_days d) { return int(weekday(d).iso_encoding()); }
sys_days ChronoMonday(sys_days d) { return d - (weekday(d) - Monday); }
char Other(char letter) { return letter == 'A' ? 'B' : 'A'; }

// The year as a school's plan states it, and what follows from the plan, worked out
// without the program's own date arithmetic.
struct TPlan {
    sys_days First, Last;
    char FirstLetter;
    bool Hold; // a week without a school day takes no letter
    std::vector<std::pair<sys_days, sys_days>> Breaks;
    std::map<sys_days, std::pair<int, char>> MakeUps; // weekday run, letter (0: the week's)
    std::map<sys_days, char> SetLetters;              // by Monday

    bool Break(sys_days d) const {
        for (const auto& [from, to] : Breaks)
            if (from <= d && d <= to) return true;
        return false;
    }
    bool School(sys_days d) const {
        return First <= d && d <= Last && (MakeUps.contains(d) || (IsoDay(d) <= 5 && !Break(d)));
    }
    std::map<sys_days, char> WeekLetters() const {
        std::map<sys_days, char> letters;
        char last = 0;
        for (sys_days monday = ChronoMonday(First); monday <= Last; monday += days(7)) {
            char letter = 0;
            if (SetLetters.contains(monday)) {
                letter = SetLetters.at(monday);
            } else if (monday == ChronoMonday(First)) {
                letter = FirstLetter;
            } else {
                bool school = !Hold;
                for (int i = 0; i < 7; ++i) school = school || School(monday + days(i));
                if (school) letter = Other(last);
            }
            letters[monday] = letter;
            if (letter) last = letter;
        }
        return letters;
    }
    char LetterOn(sys_days d) const {
        if (MakeUps.contains(d) && MakeUps.at(d).second) return MakeUps.at(d).second;
        return WeekLetters().at(ChronoMonday(d));
    }
    TSchoolYear Year() const {
        TSchoolYear year{Of(First), Of(Last), FirstLetter, Hold ? TBreakRule::Hold : TBreakRule::GoOn, {}, {}, {}};
        int n = 0;
        for (const auto& [from, to] : Breaks) year.BreakDays.push_back({"Sz\xFCnet " + std::to_string(++n), {Of(from), Of(to)}});
        for (const auto& [date, run] : MakeUps) year.MakeUpDays.push_back({Of(date), run.first, run.second});
        for (const auto& [monday, letter] : SetLetters) year.WeekLetters.push_back({Of(monday), letter});
        return year;
    }
};

struct TExpected {
    bool School = false;
    int LessonWeekday = 0;
    char Letter = 'A';
    sys_days ShownMonday;
    int IsoWeek = 0;
};

TExpected Expect(const TPlan& plan, sys_days d, bool evenWeekIsB) {
    TExpected e;
    e.School = plan.School(d);
    if (e.School) {
        e.LessonWeekday = plan.MakeUps.contains(d) ? plan.MakeUps.at(d).first : IsoDay(d);
        e.Letter = plan.LetterOn(d);
        e.ShownMonday = ChronoMonday(d);
    } else {
        // The week of the next school day; after the year's last, Monday weeks counted
        // from Monday 1 January 2001 by the settings' parity, the weekend showing the next.
        sys_days next = d < plan.First ? plan.First : d + days(1);
        while (next <= plan.Last && !plan.School(next)) next += days(1);
        if (next <= plan.Last) {
            e.Letter = plan.LetterOn(next);
            e.ShownMonday = ChronoMonday(next);
        } else {
            e.ShownMonday = ChronoMonday(d) + days(IsoDay(d) >= 6 ? 7 : 0);
            const long week = (e.ShownMonday - sys_days(2001y / 1 / 1)).count() / 7 + 1;
            e.Letter = (week % 2 != 0) == evenWeekIsB ? 'A' : 'B';
        }
    }
    const sys_days thursday = e.ShownMonday + days(3);
    e.IsoWeek = int((thursday - sys_days(year_month_day(thursday).year() / 1 / 1)).count() / 7 + 1);
    return e;
}

// 2026/27: letters go on through breaks; an autumn and a winter break, a holiday, a
// Saturday that runs Friday's lessons, and a week the school sets to A.
// 2027/28: letters hold through a week without school; a Saturday that runs a B Monday.
std::vector<TPlan> Plans() {
    TPlan one{sys_days(2026y / 9 / 1), sys_days(2027y / 6 / 18), 'A', false, {}, {}, {}};
    one.Breaks = {{sys_days(2026y / 10 / 23), sys_days(2026y / 11 / 1)},
                  {sys_days(2026y / 12 / 21), sys_days(2027y / 1 / 3)},
                  {sys_days(2027y / 3 / 15), sys_days(2027y / 3 / 15)}};
    one.MakeUps = {{sys_days(2026y / 12 / 12), {5, 0}}};
    one.SetLetters = {{sys_days(2027y / 1 / 4), 'A'}};
    TPlan two{sys_days(2027y / 9 / 1), sys_days(2028y / 6 / 16), 'B', true, {}, {}, {}};
    two.Breaks = {{sys_days(2027y / 10 / 25), sys_days(2027y / 10 / 29)},
                  {sys_days(2027y / 12 / 22), sys_days(2028y / 1 / 2)},
                  {sys_days(2028y / 3 / 15), sys_days(2028y / 3 / 15)}};
    two.MakeUps = {{sys_days(2028y / 3 / 25), {1, 'B'}}};
    two.SetLetters = {{sys_days(2028y / 1 / 3), 'B'}};
    return {one, two};
}

std::string LessonText(char letter, int weekday) { return std::string(1, letter) + std::to_string(weekday); }

class SchoolCalendarWalk : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState("/nonexistent");
        LangFileName = ShippedLanguageFile;
        CurrentLanguage = "English";
        // Each lesson 1 names its week and weekday: "B3" is Wednesday of week B.
        for (char letter : {'A', 'B'})
            for (int weekday = 1; weekday <= DaysPerWeek; ++weekday)
                SetLesson(Table, letter, weekday - 1, 0, LessonText(letter, weekday));
    }
    TTimetable Table{};
};

TEST_F(SchoolCalendarWalk, EveryDayAgreesWithAnIndependentCalendar) {
    for (const TPlan& plan : Plans())
        for (bool evenWeekIsB : {true, false})
            for (bool mondayWeeks : {false, true}) {
                const TSchoolCalendar calendar({evenWeekIsB, mondayWeeks}, plan.Year());
                const sys_days from = plan.First - days(10), to = plan.Last + days(10);
                std::map<sys_days, std::string> teaching; // the date and "A3"
                for (sys_days d = from; d <= to; d += days(1)) {
                    const TExpected e = Expect(plan, d, evenWeekIsB);
                    const TDayInfo day = calendar.Day(Of(d));
                    SCOPED_TRACE(FormatIsoDate(Of(d)));
                    ASSERT_EQ(day.Date, Of(d));
                    ASSERT_EQ(day.Weekday, IsoDay(d));
                    ASSERT_EQ(day.SchoolDay, e.School);
                    ASSERT_EQ(day.MakeUpDay, e.School && plan.MakeUps.contains(d));
                    ASSERT_EQ(day.LessonWeekday, e.LessonWeekday);
                    ASSERT_EQ(day.Letter, e.Letter);
                    ASSERT_EQ(day.ShownMonday, Of(e.ShownMonday));
                    ASSERT_EQ(day.IsoWeek, e.IsoWeek);
                    ASSERT_EQ(day.ParityWord, e.IsoWeek % 2 ? TText::OddWeek : TText::EvenWeek);
                    ASSERT_EQ(day.BreakName.empty(), !(plan.First <= d && plan.Break(d)));
                    if (e.School) teaching[d] = LessonText(e.Letter, e.LessonWeekday);
                }

                ASSERT_GT(teaching.size(), 170u); // a year's worth of school days

                // The range: the same days, in order.
                std::map<sys_days, std::string> listed;
                for (const TTeachingDate& t : calendar.TeachingDays(Of(from), Of(to)))
                    listed[Days(t.Date)] = LessonText(t.Day.Letter, t.Day.Weekday);
                EXPECT_EQ(listed, teaching);

                // The calendar export: an event on each teaching day, with that day's lesson.
                TCalendarExport request;
                request.Calendar = calendar;
                request.From = Of(from);
                request.To = Of(to);
                request.Times[0] = TLessonSpan{8 * 60, 8 * 60 + 45};
                for (char letter : {'A', 'B'})
                    for (int weekday = 1; weekday <= DaysPerWeek; ++weekday)
                        request.Lessons[letter == 'A' ? 0 : 1][std::size_t(weekday - 1)][0] = LessonText(letter, weekday);
                const std::string text = CalendarFile(request).Text;
                std::map<sys_days, std::string> exported;
                for (std::size_t at = text.find("DTSTART:"); at != std::string::npos; at = text.find("DTSTART:", at + 1)) {
                    const std::string digits = text.substr(at + 8, 8);
                    const std::optional<TDate> date =
                        ParseIsoDate(digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2));
                    ASSERT_TRUE(date) << digits;
                    const std::size_t summary = text.find("SUMMARY:", at) + 8;
                    exported[Days(*date)] = text.substr(summary, text.find("\r\n", summary) - summary);
                }
                EXPECT_EQ(exported, teaching);

                // The reminders: one on each teaching day, of that day's lesson.
                TDaySource source;
                source.Times = request.Times;
                source.LeadMinutes = 5;
                source.Calendar = calendar;
                source.Lesson = [this](const TDate& date, const TTeachingDay& day, int lesson) {
                    return LessonOn(Table, {}, date, day, lesson);
                };
                std::map<sys_days, std::string> reminded;
                for (sys_days d = from; d <= to; d += days(1))
                    for (const TReminder& r : DayReminders(Of(d), source))
                        reminded[d] = r.Summary.substr(r.Summary.rfind(' ') + 1);
                EXPECT_EQ(reminded, teaching);

                // The printed year: each week's letter and count of school days.
                const std::map<sys_days, char> letters = plan.WeekLetters();
                const std::vector<TYearWeek> weeks = calendar.YearWeeks();
                ASSERT_EQ(weeks.size(), letters.size());
                auto week = weeks.begin();
                for (const auto& [monday, letter] : letters) {
                    SCOPED_TRACE(FormatIsoDate(Of(monday)));
                    EXPECT_EQ(week->Monday, Of(monday));
                    EXPECT_EQ(week->Letter, letter);
                    int schoolDays = 0;
                    for (int i = 0; i < 7; ++i) schoolDays += teaching.contains(monday + days(i));
                    EXPECT_EQ(week->SchoolDays, schoolDays);
                    ++week;
                }

                // The day-change dialog's dates: the next days with that letter and weekday.
                for (char letter : {'A', 'B'})
                    for (int weekday = 1; weekday <= DaysPerWeek; ++weekday) {
                        std::vector<TDate> expected;
                        for (const auto& [d, lesson] : teaching)
                            if (lesson == LessonText(letter, weekday) && expected.size() < 6) expected.push_back(Of(d));
                        EXPECT_EQ(calendar.DatesTeaching(Of(plan.First), {letter, weekday}, 6), expected);
                    }
            }
}

// Dates order as the calendar does; days add across months, years and leap days.
TEST(DateType, OrdersAndAddsDays) {
    EXPECT_LT((TDate{2026, 12, 31}), (TDate{2027, 1, 1}));
    EXPECT_LT((TDate{2027, 1, 31}), (TDate{2027, 2, 1}));
    EXPECT_GT((TDate{2027, 2, 1}), (TDate{2027, 1, 31}));
    EXPECT_EQ(std::max(TDate{2027, 6, 15}, TDate{2027, 6, 18}), (TDate{2027, 6, 18}));
    for (sys_days d = sys_days(1999y / 12 / 25); d <= sys_days(2001y / 3 / 5); d += days(1)) {
        const TDate date = Of(d);
        EXPECT_EQ(AddDays(date, 1), Of(d + days(1)));
        EXPECT_EQ(AddDays(date, -400), Of(d - days(400)));
        EXPECT_EQ(MondayOf(date), Of(ChronoMonday(d)));
    }
}

TEST(DateType, DayNumbersRoundTripAndAddUp) {
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DayNumber({2000, 3, 1}) - DayNumber({2000, 2, 28}), 2); // a leap day between
    EXPECT_EQ(DayNumber({2100, 3, 1}) - DayNumber({2100, 2, 28}), 1); // none in 2100
    for (long n = DayNumber({1999, 12, 1}); n < DayNumber({2028, 3, 31}); n += 17) {
        const TDate d = DateOfDayNumber(n);
        EXPECT_EQ(DayNumber(d), n);
        EXPECT_TRUE(ParseIsoDate(FormatIsoDate(d)) == d) << FormatIsoDate(d);
    }
    EXPECT_TRUE((AddDays({2026, 12, 20}, 30) == TDate{2027, 1, 19}));
    for (const char* bad : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-1-12", "27-01-12", "2027/01/12", "2027-01-12 ", ""})
        EXPECT_FALSE(ParseIsoDate(bad)) << bad;
    EXPECT_TRUE((ParseIsoDate("2028-02-29") == TDate{2028, 2, 29}));
}

} // namespace
