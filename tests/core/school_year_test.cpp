#include "ini.hpp"
#include "refresh.hpp"
#include "school_calendar.hpp"
#include "test_util.hpp"

#include <chrono>
#include <sys/stat.h>

namespace {

std::string Text(const TDate& d) { return FormatIsoDate(d); }

// The school year 2026/27 as a school's plan gives it: autumn, winter and spring breaks,
// a one-day holiday, a make-up Saturday that runs as Monday in its own week's letter, one
// that runs as Friday of a B week, and a week whose letter the school set. Hungarian and
// ISO dates mixed, as hand-written files have them. The break rule is filled in.
std::string YearFile(const char* rule) {
    return std::string("[Tan\xE9v]\r\n"
                       "Els\xF5 nap=2026.09.01.\r\n"
                       "Utols\xF3 nap=2027-06-18\r\n"
                       "Els\xF5 h\xE9t=A\r\n"
                       "Sz\xFCnetben=") +
           rule +
           "\r\n\r\n"
           "[Sz\xFCnetek]\r\n"
           "\xD5szi sz\xFCnet=2026-10-26..2026-10-30\r\n"
           "T\xE9li sz\xFCnet=2026.12.21...2027.01.03.\r\n"
           "Nemzeti \xFCnnep=2027-03-15\r\n"
           "Tavaszi sz\xFCnet=2027-03-25..2027-04-02\r\n"
           "\r\n[Munkanapok]\r\n"
           "2026-12-19=1\r\n"
           "2027.04.10.=5B\r\n"
           "\r\n[Hetek]\r\n"
           "2027-01-04=B\r\n";
}

const char* const GoOn = "tov\xE1"
                         "bb";
const char* const Hold = "\xE1ll";

using SchoolYearTest = ProgramDirTest;

TEST(SchoolYearDates, BothFormsAndSpans) {
    const std::pair<const char*, std::optional<TDate>> dates[] = {
        {"2026-09-01", TDate{2026, 9, 1}}, {"2026.09.01.", TDate{2026, 9, 1}}, {"2026.09.01", TDate{2026, 9, 1}},
        {" 2026. 9. 1. ", TDate{2026, 9, 1}}, {"2024-02-29", TDate{2024, 2, 29}}, {"2026-02-29", std::nullopt},
        {"2026-13-01", std::nullopt}, {"2026-00-10", std::nullopt}, {"2026-09-01.", std::nullopt},
        {"2026.09-01", std::nullopt}, {"26-09-01", std::nullopt}, {"2026-09-01x", std::nullopt},
        {"", std::nullopt}, {"1600-01-01", std::nullopt}, {"2026-09-001", std::nullopt},
    };
    for (const auto& [text, date] : dates) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseDate(text), date);
    }
    const std::pair<const char*, std::optional<TDateSpan>> spans[] = {
        {"2026-12-21..2027-01-03", TDateSpan{{2026, 12, 21}, {2027, 1, 3}}},
        {"2026.12.21...2027.01.03.", TDateSpan{{2026, 12, 21}, {2027, 1, 3}}},
        {"2026.12.21..2027.01.03", TDateSpan{{2026, 12, 21}, {2027, 1, 3}}},
        {"2026.12.21. .. 2027.01.03.", TDateSpan{{2026, 12, 21}, {2027, 1, 3}}},
        {"2026-12-21 .. 2027.01.03.", TDateSpan{{2026, 12, 21}, {2027, 1, 3}}},
        {"2027.03.15.", TDateSpan{{2027, 3, 15}, {2027, 3, 15}}},
        {"2027-03-15", TDateSpan{{2027, 3, 15}, {2027, 3, 15}}},
        {"2026-12-21..", std::nullopt},
        {"2026-12-21...2027-01-03", std::nullopt},
        {"2026-12-21-2027-01-03", std::nullopt},
        {"..2027-01-03", std::nullopt},
    };
    for (const auto& [text, span] : spans) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseDateSpan(text), span);
    }
    EXPECT_EQ(FormatDateSpan({{2026, 12, 21}, {2027, 1, 3}}), "2026-12-21..2027-01-03");
    EXPECT_EQ(FormatDateSpan({{2027, 3, 5}, {2027, 3, 5}}), "2027-03-05");
}

// Without a school year every day of 2015 to 2045 gets the answer the window gave before
// there were school years, under both rules; the ISO week is the calendars' own.
TEST(SchoolYearDayInfo, WithoutAYearTheRulesAlone) {
    using namespace std::chrono;
    for (sys_days d = sys_days(2015y / 1 / 1); d <= sys_days(2045y / 12 / 31); d += days(1)) {
        const year_month_day ymd(d);
        const TDate date{int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
        const weekday wd(d);
        const int iso = int(wd.iso_encoding());
        for (bool mondayWeeks : {false, true})
            for (bool evenWeekIsB : {true, false}) {
                const TWeekRule rule{evenWeekIsB, mondayWeeks};
                const TDayInfo day = TSchoolCalendar(rule).Day(date);
                ASSERT_EQ(day.Weekday, iso);
                ASSERT_EQ(day.SchoolDay, iso <= 5);
                ASSERT_EQ(day.LessonWeekday, iso <= 5 ? iso : 0);
                ASSERT_TRUE(day.BreakName.empty());
                // The week shown: this one, or under Monday weeks at the weekend the next.
                const sys_days monday = d - (wd - Monday) + (mondayWeeks && iso >= 6 ? days(7) : days(0));
                const year_month_day m(monday);
                ASSERT_EQ(day.ShownMonday, (TDate{int(m.year()), int(unsigned(m.month())), int(unsigned(m.day()))}));
                // ISO week: the week of the year that holds its Thursday.
                const sys_days thursday = monday + days(3);
                const sys_days jan1 = sys_days(year_month_day(thursday).year() / 1 / 1);
                const int isoWeek = int((thursday - jan1).count() / 7 + 1);
                ASSERT_EQ(day.IsoWeek, isoWeek) << Text(date);
                // The rule's own count: the day of the year div 7 + 1, or whole weeks from
                // Monday 1 January 2001, week 1; the letter is A when the count's oddness
                // matches "even weeks are B".
                const int ruleWeek = mondayWeeks ? int((monday - sys_days(2001y / 1 / 1)).count() / 7 + 1)
                                                 : int((d - sys_days(ymd.year() / 1 / 1)).count() + 1) / 7 + 1;
                ASSERT_EQ(day.RuleWeek, ruleWeek) << Text(date);
                ASSERT_EQ(day.Letter, (ruleWeek % 2 != 0) == evenWeekIsB ? 'A' : 'B') << Text(date);
                ASSERT_EQ(day.ParityWord, (mondayWeeks ? isoWeek : ruleWeek) % 2 ? TText::OddWeek : TText::EvenWeek);
            }
    }
}

struct YearDay {
    TDate date;
    bool school;
    const char* breakName; // Windows-1250
    int lessonWeekday;
    const char* letters; // with "tovább", then with "áll"
    TDate shownMonday;
    int isoWeek;
};

TEST_F(SchoolYearTest, TheWholeYearUnderBothBreakRules) {
    const std::string autumn = "\xD5szi sz\xFCnet", winter = "T\xE9li sz\xFCnet", holiday = "Nemzeti \xFCnnep",
                      spring = "Tavaszi sz\xFCnet";
    const YearDay days[] = {
        // Summer before the year: its first week, from the Monday before the first day.
        {{2026, 8, 20}, false, "", 0, "AA", {2026, 8, 31}, 36},
        {{2026, 8, 31}, false, "", 0, "AA", {2026, 8, 31}, 36},
        {{2026, 9, 1}, true, "", 2, "AA", {2026, 8, 31}, 36},
        {{2026, 9, 5}, false, "", 0, "BB", {2026, 9, 7}, 37},
        {{2026, 9, 7}, true, "", 1, "BB", {2026, 9, 7}, 37},
        {{2026, 10, 23}, true, "", 5, "BB", {2026, 10, 19}, 43},
        // The autumn break's week keeps its letter, or under "áll" takes none.
        {{2026, 10, 24}, false, "", 0, "BA", {2026, 11, 2}, 45},
        {{2026, 10, 27}, false, autumn.c_str(), 0, "BA", {2026, 11, 2}, 45},
        {{2026, 11, 1}, false, "", 0, "BA", {2026, 11, 2}, 45},
        {{2026, 11, 2}, true, "", 1, "BA", {2026, 11, 2}, 45},
        {{2026, 12, 18}, true, "", 5, "BA", {2026, 12, 14}, 51},
        // The make-up Saturday runs as Monday, in its week's letter.
        {{2026, 12, 19}, true, "", 1, "BA", {2026, 12, 14}, 51},
        {{2026, 12, 20}, false, "", 0, "BB", {2027, 1, 4}, 1},
        {{2026, 12, 21}, false, winter.c_str(), 0, "BB", {2027, 1, 4}, 1},
        {{2026, 12, 23}, false, winter.c_str(), 0, "BB", {2027, 1, 4}, 1},
        {{2027, 1, 1}, false, winter.c_str(), 0, "BB", {2027, 1, 4}, 1},
        {{2027, 1, 3}, false, winter.c_str(), 0, "BB", {2027, 1, 4}, 1},
        // The week the school set: B, where both rules would have given A.
        {{2027, 1, 4}, true, "", 1, "BB", {2027, 1, 4}, 1},
        {{2027, 1, 11}, true, "", 1, "AA", {2027, 1, 11}, 2},
        {{2027, 3, 12}, true, "", 5, "AA", {2027, 3, 8}, 10},
        // A one-day holiday on Monday: the rest of its week is still to come.
        {{2027, 3, 13}, false, "", 0, "BB", {2027, 3, 15}, 11},
        {{2027, 3, 15}, false, holiday.c_str(), 0, "BB", {2027, 3, 15}, 11},
        {{2027, 3, 16}, true, "", 2, "BB", {2027, 3, 15}, 11},
        {{2027, 3, 24}, true, "", 3, "AA", {2027, 3, 22}, 12},
        {{2027, 3, 26}, false, spring.c_str(), 0, "AB", {2027, 4, 5}, 14},
        {{2027, 3, 29}, false, spring.c_str(), 0, "AB", {2027, 4, 5}, 14},
        {{2027, 4, 5}, true, "", 1, "AB", {2027, 4, 5}, 14},
        // A make-up Saturday with its own letter.
        {{2027, 4, 10}, true, "", 5, "BB", {2027, 4, 5}, 14},
        {{2027, 4, 12}, true, "", 1, "BA", {2027, 4, 12}, 15},
        {{2027, 6, 18}, true, "", 5, "AB", {2027, 6, 14}, 24},
    };
    for (const char* rule : {GoOn, Hold}) {
        WriteBytes(Path("tanev.ini"), YearFile(rule));
        const TSchoolYearRead read = ReadSchoolYear(Path("tanev.ini").string());
        ASSERT_TRUE(read.Exists);
        ASSERT_TRUE(read.Year);
        EXPECT_TRUE(read.Problems.empty());
        const bool hold = rule == Hold;
        EXPECT_EQ(read.Year->Breaks, hold ? TBreakRule::Hold : TBreakRule::GoOn);
        for (const YearDay& d : days)
            for (bool evenWeekIsB : {true, false})
                for (bool mondayWeeks : {false, true}) {
                    // While the file is there, the settings' rule plays no part.
                    SCOPED_TRACE(Text(d.date) + (hold ? " hold" : " go on"));
                    const TDayInfo day = TSchoolCalendar({evenWeekIsB, mondayWeeks}, read.Year).Day(d.date);
                    EXPECT_EQ(day.SchoolDay, d.school);
                    EXPECT_EQ(day.BreakName, d.breakName);
                    EXPECT_EQ(day.LessonWeekday, d.lessonWeekday);
                    EXPECT_EQ(day.Letter, d.letters[hold ? 1 : 0]);
                    EXPECT_EQ(day.ShownMonday, d.shownMonday);
                    EXPECT_EQ(day.IsoWeek, d.isoWeek);
                    EXPECT_EQ(day.ParityWord, d.isoWeek % 2 ? TText::OddWeek : TText::EvenWeek);
                    EXPECT_EQ(day.MakeUpDay, d.school && d.date.Day != 0 && IsoWeekday(d.date) >= 6);
                }
        // After the last day the weeks go on as Monday weeks by the settings' parity.
        for (TDate date : {TDate{2027, 6, 19}, TDate{2027, 6, 21}, TDate{2027, 8, 30}})
            for (bool evenWeekIsB : {true, false}) {
                const TDayInfo day = TSchoolCalendar({evenWeekIsB, false}, read.Year).Day(date);
                const TDayInfo monday = TSchoolCalendar({evenWeekIsB, true}).Day(date);
                EXPECT_FALSE(day.SchoolDay);
                EXPECT_EQ(day.Letter, monday.Letter);
                EXPECT_EQ(day.ShownMonday, monday.ShownMonday);
            }
        // Every school day of the year: lessons of a weekday, and a letter.
        int schoolDays = 0;
        for (TDate date = read.Year->FirstDay; date <= read.Year->LastDay; date = AddDays(date, 1)) {
            const TDayInfo day = TSchoolCalendar({}, read.Year).Day(date);
            EXPECT_TRUE(day.Letter == 'A' || day.Letter == 'B');
            EXPECT_EQ(day.SchoolDay, day.LessonWeekday != 0);
            EXPECT_TRUE(!day.SchoolDay || day.BreakName.empty());
            EXPECT_EQ(IsoWeekday(day.ShownMonday), 1);
            schoolDays += day.SchoolDay;
        }
        // 209 weekdays from 1 September to 18 June, less 5 + 10 + 1 + 7 on breaks,
        // and two make-up Saturdays.
        EXPECT_EQ(schoolDays, 209 - 23 + 2);
    }
}

// The wall page's weeks: each Monday once, with its letter and the breaks that touch it.
TEST_F(SchoolYearTest, EveryWeekOfTheYear) {
    WriteBytes(Path("tanev.ini"), YearFile(Hold));
    const TSchoolYear year = *ReadSchoolYear(Path("tanev.ini").string()).Year;
    const TSchoolCalendar calendar({}, year);
    const std::vector<TYearWeek> weeks = calendar.YearWeeks();
    ASSERT_EQ(weeks.size(), 42u); // 31 August 2026 to 14 June 2027
    EXPECT_EQ(weeks.front().Monday, (TDate{2026, 8, 31}));
    EXPECT_EQ(weeks.back().Monday, (TDate{2027, 6, 14}));
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        const TYearWeek& w = weeks[i];
        SCOPED_TRACE(Text(w.Monday));
        EXPECT_EQ(w.IsoWeek, IsoWeekNumber(w.Monday));
        // The week's letter is the one its school days show.
        for (int d = 0; d < 7; ++d) {
            const TDayInfo day = calendar.Day(AddDays(w.Monday, d));
            if (day.SchoolDay && !day.MakeUpDay) {
                EXPECT_EQ(day.Letter, w.Letter);
            }
        }
        EXPECT_EQ(w.Letter == 0, w.SchoolDays == 0);
    }
    EXPECT_EQ(weeks[0].SchoolDays, 4);
    EXPECT_EQ(weeks[8].Breaks, std::vector<std::string>{"\xD5szi sz\xFCnet"});
    EXPECT_EQ(weeks[15].MakeUpDays.size(), 1u);
    EXPECT_EQ(weeks[15].SchoolDays, 6);
    EXPECT_EQ(weeks[16].Letter, 0);
    EXPECT_EQ(weeks[17].Breaks, std::vector<std::string>{"T\xE9li sz\xFCnet"});
    EXPECT_EQ(weeks[18].Letter, 'B');
    EXPECT_EQ(weeks[28].Breaks, std::vector<std::string>{"Nemzeti \xFCnnep"});
    EXPECT_EQ(weeks[28].SchoolDays, 4);
}

TEST_F(SchoolYearTest, BadLinesAreLeftOutAndNamed) {
    WriteBytes(Path("tanev.ini"), "[Tan\xE9v]\r\nEls\xF5 nap=2026-09-01\r\nUtols\xF3 nap=2027-06-18\r\n"
                                  "Els\xF5 h\xE9t=C\r\nSz\xFCnetben=n\xE9ha\r\n"
                                  "[Sz\xFCnetek]\r\n"
                                  "T\xE9li sz\xFCnet=2026-12-21..2027-01-03\r\n"
                                  "Kar\xE1"
                                  "csony=2026-12-24..2026-12-26\r\n"
                                  "Ny\xE1ri=2027-06-19..2027-08-31\r\n"
                                  "Ford\xEDtott=2027-02-10..2027-02-01\r\n"
                                  "Semmi=holnap\r\n"
                                  "T\xC9LI SZ\xDCNET=2027-02-01\r\n"
                                  "Egy nap=2027-05-03\r\n"
                                  "[Munkanapok]\r\n"
                                  "2026-12-22=1\r\n"
                                  "2026-12-12=6\r\n"
                                  "2026-12-13=1C\r\n"
                                  "2025-12-13=1\r\n"
                                  "december 5=1\r\n"
                                  "2027.01.09.=3\r\n"
                                  "2027-01-09=4\r\n"
                                  "[Hetek]\r\n"
                                  "2027-01-05=B\r\n"
                                  "2027-01-11=X\r\n"
                                  "2027-08-30=A\r\n"
                                  "2027-01-18=b\r\n"
                                  "2027.01.18.=A\r\n");
    const TSchoolYearRead read = ReadSchoolYear(Path("tanev.ini").string());
    ASSERT_TRUE(read.Year);
    struct Expected {
        const char* section;
        const char* key;
        TYearFault fault;
        const char* other;
    };
    const Expected expected[] = {
        {"Tan\xE9v", "Els\xF5 h\xE9t", TYearFault::NotALetter, ""},
        {"Tan\xE9v", "Sz\xFCnetben", TYearFault::NotARule, ""},
        {"Sz\xFCnetek", "T\xC9LI SZ\xDCNET", TYearFault::Twice, ""},
        {"Sz\xFCnetek", "Semmi", TYearFault::NotADate, ""},
        {"Munkanapok", "2026-12-12", TYearFault::NotAWeekday, ""},
        {"Munkanapok", "2026-12-13", TYearFault::NotAWeekday, ""},
        {"Munkanapok", "december 5", TYearFault::NotADate, ""},
        {"Hetek", "2027-01-11", TYearFault::NotALetter, ""},
        {"Sz\xFCnetek", "Kar\xE1"
                        "csony",
         TYearFault::Overlap, "T\xE9li sz\xFCnet"},
        {"Sz\xFCnetek", "Ny\xE1ri", TYearFault::OutsideYear, ""},
        {"Sz\xFCnetek", "Ford\xEDtott", TYearFault::LastBeforeFirst, ""},
        {"Munkanapok", "2026-12-22", TYearFault::Overlap, "T\xE9li sz\xFCnet"},
        {"Munkanapok", "2025-12-13", TYearFault::OutsideYear, ""},
        {"Munkanapok", "2027-01-09", TYearFault::Twice, ""},
        {"Hetek", "2027-01-05", TYearFault::NotAMonday, ""},
        {"Hetek", "2027-08-30", TYearFault::OutsideYear, ""},
        {"Hetek", "2027-01-18", TYearFault::Twice, ""},
    };
    ASSERT_EQ(read.Problems.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.Problems[i].Section, expected[i].section);
        EXPECT_EQ(read.Problems[i].Key, expected[i].key);
        EXPECT_EQ(read.Problems[i].Fault, expected[i].fault);
        EXPECT_EQ(read.Problems[i].Other, expected[i].other);
    }
    // What holds is kept; a bad letter or rule reads as the default.
    EXPECT_EQ(read.Year->FirstLetter, 'A');
    EXPECT_EQ(read.Year->Breaks, TBreakRule::GoOn);
    ASSERT_EQ(read.Year->BreakDays.size(), 2u);
    EXPECT_EQ(read.Year->BreakDays[0].Name, "T\xE9li sz\xFCnet");
    EXPECT_EQ(read.Year->BreakDays[1].Name, "Egy nap");
    ASSERT_EQ(read.Year->MakeUpDays.size(), 1u);
    EXPECT_EQ(read.Year->MakeUpDays[0], (TMakeUpDay{{2027, 1, 9}, 3, 0}));
    ASSERT_EQ(read.Year->WeekLetters.size(), 1u);
    EXPECT_EQ(read.Year->WeekLetters[0], (TWeekLetter{{2027, 1, 18}, 'B'}));
}

TEST_F(SchoolYearTest, AYearWithoutItsDaysIsNone) {
    const std::pair<std::string, TYearFault> cases[] = {
        {"[Tan\xE9v]\r\nEls\xF5 nap=2026-09-01\r\n", TYearFault::MissingDay},
        {"[Tan\xE9v]\r\nEls\xF5 nap=2026-09-01\r\nUtols\xF3 nap=j\xFAnius\r\n", TYearFault::NotADate},
        {"[Tan\xE9v]\r\nEls\xF5 nap=2027-09-01\r\nUtols\xF3 nap=2027-06-18\r\n", TYearFault::LastBeforeFirst},
        {"[Tan\xE9v]\r\nEls\xF5 nap=2026-09-01\r\nUtols\xF3 nap=2027-09-18\r\n", TYearFault::LastBeforeFirst},
        {"\x01\x02garbage\r\n[Sz\xFCnetek]\r\nx=2026-01-01\r\n", TYearFault::MissingDay},
    };
    for (const auto& [file, fault] : cases) {
        WriteBytes(Path("tanev.ini"), file);
        const TSchoolYearRead read = ReadSchoolYear(Path("tanev.ini").string());
        EXPECT_TRUE(read.Exists);
        EXPECT_FALSE(read.Year);
        ASSERT_FALSE(read.Problems.empty());
        EXPECT_EQ(read.Problems[0].Fault, fault);
    }
}

TEST_F(SchoolYearTest, MissingUnreadableAndRoundTrip) {
    EXPECT_FALSE(ReadSchoolYear(Path("tanev.ini").string()).Exists);
    EXPECT_FALSE(ReadSchoolYear("").Exists);
    EXPECT_EQ(SchoolYearPath((Dir / "timetable.dat").string()), (Dir / "tanev.ini").string());
    EXPECT_EQ(SchoolYearPath(""), "");
    // A folder where the file should be is not a missing file.
    std::filesystem::create_directory(Path("tanev.ini"));
    EXPECT_THROW(ReadSchoolYear(Path("tanev.ini").string()), EIniReadError);
    std::filesystem::remove(Path("tanev.ini"));

    WriteBytes(Path("tanev.ini"), YearFile(Hold));
    const TSchoolYear year = *ReadSchoolYear(Path("tanev.ini").string()).Year;
    WriteSchoolYear(Path("written.ini").string(), year);
    const std::string written = ReadBytes(Path("written.ini"));
    // Windows-1250 and CRLF, dates in the ISO form.
    EXPECT_NE(written.find("[Tan\xE9v]\r\nEls\xF5 nap=2026-09-01\r\nUtols\xF3 nap=2027-06-18\r\nEls\xF5 h\xE9t=A\r\n"
                           "Sz\xFCnetben=\xE1ll\r\n"),
              std::string::npos);
    EXPECT_NE(written.find("T\xE9li sz\xFCnet=2026-12-21..2027-01-03\r\n"), std::string::npos);
    EXPECT_NE(written.find("2027-04-10=5B\r\n"), std::string::npos);
    EXPECT_EQ(written.find('\n', 0), written.find("\r\n") + 1);
    const TSchoolYearRead again = ReadSchoolYear(Path("written.ini").string());
    EXPECT_TRUE(again.Problems.empty());
    EXPECT_EQ(again.Year, year);

    // A name that would break its line is refused, and nothing is written.
    TSchoolYear bad = year;
    bad.BreakDays.push_back({"a=b", {{2027, 5, 3}, {2027, 5, 3}}});
    EXPECT_THROW(WriteSchoolYear(Path("written.ini").string(), bad), EIniFileException);
    EXPECT_EQ(ReadBytes(Path("written.ini")), written);

    // One week's letter: the line of that week, in whatever form, and nothing else.
    WriteWeekLetter(Path("tanev.ini").string(), {2027, 1, 4}, 'A');
    WriteWeekLetter(Path("tanev.ini").string(), {2027, 2, 1}, 'B');
    std::string expected = YearFile(Hold);
    expected.replace(expected.find("2027-01-04=B"), 12, "2027-01-04=A");
    expected += "2027-02-01=B\r\n";
    EXPECT_EQ(ReadBytes(Path("tanev.ini")), expected);
}

// A refresh finds the year beside the data file and answers the day by it; a file that
// cannot be read leaves the program without a year, and says why.
// The all-day events of a calendar file, as public-holiday calendars write them.
TEST(SchoolYearImport, AllDayEventsOfACalendarFile) {
    const std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                            "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20261221\r\nDTEND;VALUE=DATE:20270104\r\n"
                            "SUMMARY:T\xC3\xA9li sz\xC3\xBCnet\\, iskola\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\nDTSTART:20270315\nSUMMARY:Nemzeti\n  \xC3\xBCnnep\nEND:VEVENT\n"
                            "BEGIN:VEVENT\r\nDTSTART:20270316T080000Z\r\nDTEND:20270316T090000Z\r\nSUMMARY:Timed\r\n"
                            "END:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270501\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Every "
                            "year\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\ndtstart;value=date:20270501\r\ndtend;value=date:20270501\r\n"
                            "summary:Munka \xC3\xBCnnepe\r\nend:vevent\r\n"
                            "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20271301\r\nSUMMARY:Bad\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270601\r\nSUMMARY:Cut off";
    const std::vector<TAllDayEvent> events = AllDayEvents(ics);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Summary, "T\xC3\xA9li sz\xC3\xBCnet, iskola");
    EXPECT_EQ(events[0].Days, (TDateSpan{{2026, 12, 21}, {2027, 1, 3}}));
    EXPECT_EQ(events[1].Summary, "Nemzeti \xC3\xBCnnep");
    EXPECT_EQ(events[1].Days, (TDateSpan{{2027, 3, 15}, {2027, 3, 15}}));
    EXPECT_EQ(events[2].Summary, "Munka \xC3\xBCnnepe");
    EXPECT_EQ(events[2].Days, (TDateSpan{{2027, 5, 1}, {2027, 5, 1}}));
}

TEST_F(SchoolYearTest, RefreshReadsTheYearBesideTheDataFile) {
    WriteBytes(Path("nyelv.ini"), ReadBytes(PELVANTO_LANG_FILE));
    WriteBytes(Path("tanev.ini"), YearFile(GoOn));
    TDocument doc;
    TRefresh r = PrepareRefresh(doc, {2026, 12, 23});
    ASSERT_TRUE(doc.Year);
    EXPECT_FALSE(r.YearError);
    EXPECT_EQ(r.Day.BreakName, "T\xE9li sz\xFCnet");
    EXPECT_FALSE(r.Day.SchoolDay);

    std::filesystem::remove(Path("tanev.ini"));
    std::filesystem::create_directory(Path("tanev.ini"));
    r = PrepareRefresh(doc, {2026, 12, 23});
    EXPECT_FALSE(doc.Year); // the year read before is gone with its file
    ASSERT_TRUE(r.YearError);
    EXPECT_EQ(r.YearError->Text, TText::CannotRead);
    EXPECT_TRUE(r.Day.SchoolDay);
}

} // namespace
