#include "calendar_export.hpp"

#include "test_util.hpp"

#include <cstdio>
#include <sys/wait.h>
#include <vector>

namespace {

TEST(CalendarExport, DefaultLastDayIsTheNextTermEnd) {
    const std::pair<TDate, TDate> cases[] = {
        {{2025, 1, 1}, {2025, 1, 31}},  {{2025, 1, 30}, {2025, 1, 31}},  {{2025, 1, 31}, {2025, 6, 15}},
        {{2025, 3, 10}, {2025, 6, 15}}, {{2025, 6, 14}, {2025, 6, 15}},  {{2025, 6, 15}, {2026, 1, 31}},
        {{2025, 9, 1}, {2026, 1, 31}},  {{2025, 12, 31}, {2026, 1, 31}},
    };
    for (auto [today, end] : cases) {
        SCOPED_TRACE(testing::Message() << today.Year << "-" << today.Month << "-" << today.Day);
        const TDate got = DefaultExportEnd(today);
        EXPECT_EQ(std::tie(got.Year, got.Month, got.Day), std::tie(end.Year, end.Month, end.Day));
    }
}

TEST(CalendarExport, TextIsEscapedAndLinesAreFolded) {
    EXPECT_EQ(EscapeText("Angol, n\xC3\xA9met; \\ x"), "Angol\\, n\xC3\xA9met\\; \\\\ x");
    EXPECT_EQ(EscapeText("a\r\nb\nc\rd\te\x01"
                         "f\x7Fg"),
              "a\\nb\\nc\\nd\te f g");

    EXPECT_EQ(FoldLine(std::string(75, 'x')), std::string(75, 'x') + "\r\n");
    EXPECT_EQ(FoldLine(std::string(76, 'x')), std::string(75, 'x') + "\r\n x\r\n");
    EXPECT_EQ(FoldLine(std::string(75 + 74 + 1, 'x')),
              std::string(75, 'x') + "\r\n " + std::string(74, 'x') + "\r\n x\r\n");
    // "é" is two octets: one that would end at octet 76 goes whole to the next line.
    const std::string accented = std::string(74, 'x') + "\xC3\xA9" + "y";
    EXPECT_EQ(FoldLine(accented), std::string(74, 'x') + "\r\n \xC3\xA9y\r\n");
}

// The shape of a file as RFC 5545 asks: CRLF only, no line over 75 octets.
void ExpectWellFormedLines(const std::string& text) {
    ASSERT_TRUE(text.ends_with("\r\n"));
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find("\r\n", begin);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(begin, end - begin);
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        begin = end + 2;
    }
}

// The events of the file as the icalendar library reads them, one line each.
std::vector<std::string> ParsedEvents(const std::filesystem::path& file) {
    const std::string command = std::string(PELVANTO_PYTHON) + " " + PELVANTO_ICS_EVENTS + " '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " failed (python3-icalendar installed?)\n"
                                                               << output;
    std::vector<std::string> lines;
    for (std::size_t begin = 0, end; (end = output.find('\n', begin)) != std::string::npos; begin = end + 1)
        lines.push_back(output.substr(begin, end - begin));
    return lines;
}

class CalendarFileTest : public ProgramDirTest {
protected:
    // Lessons 1 and 3 timed, 2 not; a few lessons in each week, one of them untimed.
    TCalendarExport Request() const {
        TCalendarExport r;
        r.From = {2025, 1, 13}; // a Monday
        r.To = {2025, 1, 26};   // a Sunday, two weeks on
        r.Times = {TLessonSpan{8 * 60, 8 * 60 + 45}, std::nullopt, TLessonSpan{9 * 60 + 50, 10 * 60 + 35}};
        r.Lessons[0][0][0] = "Matek";
        r.Lessons[0][0][1] = "Rajz"; // untimed
        r.Lessons[0][2][2] = "Angol, n\xC3\xA9met; \\ x";
        r.Lessons[0][4][0] = "\xC3\x89nek-zene";
        r.Lessons[1][0][0] = "K\xC3\xA9mia";
        r.Lessons[1][1][2] = "Fizika";
        r.Lessons[1][3][1] = "Rajz"; // untimed
        // Long enough to be folded, with accented letters at the folds.
        r.Title = "\xC3\x93rarend \xE2\x80\x93 9.B, Sz\xC5\x91nyi \xC3\x96"
                  "d\xC3\xB6n "
                  "Gimn\xC3\xA1zium, \xC3\xA1ll\xC3\xADtotta: \xC3\xA9n";
        r.WeekWord = "h\xC3\xA9t";
        r.Stamp = 1736500000; // 2025-01-10 09:06:40 UTC
        return r;
    }

    // The events expected when the fourteen days from Monday 13 January have these letters.
    std::vector<std::string> Expected(const std::string& letters) const {
        const TCalendarExport r = Request();
        std::vector<std::string> events;
        for (int i = 0; i < 14; ++i) {
            const int weekday = i % 7;
            if (weekday >= 5) continue;
            const char letter = letters[static_cast<std::size_t>(i)];
            for (int lesson : {0, 2}) {
                const std::string& text = r.Lessons[letter == 'A' ? 0 : 1][weekday][lesson];
                if (text.empty()) continue;
                char date[16];
                std::snprintf(date, sizeof date, "2025-01-%02d", 13 + i);
                const char* times = lesson == 0 ? "T08:00:00\t%sT08:45:00" : "T09:50:00\t%sT10:35:00";
                char span[64];
                std::snprintf(span, sizeof span, times, date);
                char uid[32];
                std::snprintf(uid, sizeof uid, "202501%02d-%d@pelvanto", 13 + i, lesson + 1);
                events.push_back(std::string(date) + span + "\t" + text + "\t" + r.Title + " - " + letter + " " +
                                 r.WeekWord + "\t" + uid + "\t2025-01-10 09:06:40");
            }
        }
        return events;
    }
};

// Two weeks hold both letters; each lesson goes to the week its date falls in.
TEST_F(CalendarFileTest, ARealParserReadsExactlyTheExpectedEvents) {
    // The school's week count turns on the day of the year: 13 January is in week 2,
    // 14 to 20 January in week 3, 21 to 27 January in week 4.
    const std::string evenWeeksB = "BAAAAAAABBBBBB";
    std::string evenWeeksA = evenWeeksB;
    for (char& c : evenWeeksA) c = c == 'A' ? 'B' : 'A';
    // Weeks that begin on Monday, counted from Monday 1 January 2001 as week 1: 13 to 19
    // January 2025 are week 1255, 20 to 26 January week 1256.
    const TWeekRule mondayWeeks{true, true};
    const std::string monday = "AAAAAAABBBBBBB";

    struct Case {
        const char* name;
        TWeekRule rule;
        std::string letters;
        int events, untimed;
    };
    const Case cases[] = {
        {"even weeks are B weeks", {true, false}, evenWeeksB, 5, 2},
        {"even weeks are A weeks", {false, false}, evenWeeksA, 5, 2},
        {"weeks begin on Monday", mondayWeeks, monday, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCalendarExport request = Request();
        request.Rule = c.rule;
        const TCalendarFile file = CalendarFile(request);
        const std::vector<std::string> expected = Expected(c.letters);
        EXPECT_EQ(file.Events, static_cast<int>(expected.size()));
        if (c.events >= 0) {
            EXPECT_EQ(file.Events, c.events);
            EXPECT_EQ(file.Untimed, c.untimed);
        }
        ExpectWellFormedLines(file.Text);
        EXPECT_NE(file.Text.find("\r\n "), std::string::npos); // the description was folded
        WriteBytes(Path("timetable.ics"), file.Text);
        EXPECT_EQ(ParsedEvents(Path("timetable.ics")), expected);
    }
}

TEST_F(CalendarFileTest, NoSchoolDayOrNoTimeGivesNoEvents) {
    TCalendarExport weekend = Request();
    weekend.From = {2025, 1, 18};
    weekend.To = {2025, 1, 19};
    TCalendarExport untimed = Request();
    untimed.Times = {};
    TCalendarExport backwards = Request();
    backwards.From = {2025, 1, 20};
    backwards.To = {2025, 1, 17};
    for (const auto& [request, untimedCount] : {std::pair{weekend, 0}, {untimed, 7}, {backwards, 0}}) {
        const TCalendarFile file = CalendarFile(request);
        EXPECT_EQ(file.Events, 0);
        EXPECT_EQ(file.Untimed, untimedCount);
        EXPECT_EQ(file.Text.find("BEGIN:VEVENT"), std::string::npos);
    }
}

// A range across the turn of a year and a leap day takes every date once.
TEST_F(CalendarFileTest, DatesRunOverMonthsAndYears) {
    TCalendarExport r;
    r.Times[0] = TLessonSpan{8 * 60, 8 * 60 + 45};
    for (auto& week : r.Lessons)
        for (auto& day : week) day[0] = "Matek";
    r.From = {2023, 12, 29};
    r.To = {2024, 3, 1};
    const TCalendarFile file = CalendarFile(r);
    // From Friday 29 December 2023 to Friday 1 March 2024: nine weeks of five school days,
    // and the last Friday.
    EXPECT_EQ(file.Events, 46);
    for (const char* day :
         {"DTSTART:20231229T080000", "DTSTART:20240101T080000", "DTSTART:20240229T080000", "DTSTART:20240301T080000"})
        EXPECT_NE(file.Text.find(day), std::string::npos) << day;
    EXPECT_EQ(file.Text.find("DTSTART:20231230"), std::string::npos);
}

// With a school year: nothing on a break or a holiday, and the make-up Saturday has the
// lessons of the Monday it runs as, of its week's letter.
TEST_F(CalendarFileTest, TheSchoolYearDecidesTheDays) {
    TCalendarExport r;
    r.Times[0] = TLessonSpan{8 * 60, 8 * 60 + 45};
    const char* const names[2][5] = {{"A-h", "A-k", "A-sze", "A-cs", "A-p"}, {"B-h", "B-k", "B-sze", "B-cs", "B-p"}};
    for (int week = 0; week < 2; ++week)
        for (int day = 0; day < DaysPerWeek; ++day) r.Lessons[week][day][0] = names[week][day];
    r.Title = "Pelvanto";
    r.WeekWord = "week";
    TSchoolYear year;
    year.FirstDay = {2026, 9, 1};
    year.LastDay = {2027, 6, 18};
    year.BreakDays = {{"T\xE9li sz\xFCnet", {{2026, 12, 21}, {2027, 1, 3}}}, {"Nemzeti \xFCnnep", {{2027, 3, 15}, {2027, 3, 15}}}};
    year.MakeUpDays = {{{2026, 12, 19}, 1, 0}};
    year.WeekLetters = {{{2027, 1, 4}, 'A'}};
    r.Year = year;
    r.From = {2026, 12, 14};
    r.To = {2027, 1, 12};
    const TCalendarFile file = CalendarFile(r);
    WriteBytes(Path("year.ics"), file.Text);
    std::vector<std::string> days;
    for (const std::string& event : ParsedEvents(Path("year.ics"))) {
        const std::size_t summary = event.find('\t', event.find('\t') + 1) + 1; // after the start and the end
        days.push_back(event.substr(0, 10) + " " + event.substr(summary, event.find('\t', summary) - summary));
    }
    // Weeks from 31 August alternate from A: the week of 14 December is B; the school set
    // the week of 4 January to A.
    const std::vector<std::string> expected = {
        "2026-12-14 B-h", "2026-12-15 B-k", "2026-12-16 B-sze", "2026-12-17 B-cs", "2026-12-18 B-p",
        "2026-12-19 B-h", "2027-01-04 A-h", "2027-01-05 A-k", "2027-01-06 A-sze", "2027-01-07 A-cs",
        "2027-01-08 A-p", "2027-01-11 B-h", "2027-01-12 B-k"};
    EXPECT_EQ(days, expected);
    EXPECT_EQ(file.Events, 13);

    // The one-day holiday alone is left out of its week.
    r.From = {2027, 3, 15};
    r.To = {2027, 3, 16};
    const TCalendarFile holiday = CalendarFile(r);
    EXPECT_EQ(holiday.Events, 1);
    EXPECT_EQ(holiday.Text.find("DTSTART:20270315"), std::string::npos);
}

} // namespace
