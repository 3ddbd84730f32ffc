#include "calendar_export.hpp"

#include "ini.hpp"
#include "program_paths.hpp"
#include "safe_file.hpp"
#include "settings.hpp"
#include "test_util.hpp"

#include <cstdio>
#include <sys/wait.h>
#include <set>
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
        EXPECT_EQ(DefaultExportEnd(today), end);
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
    // A line break in a value never starts a property of its own.
    EXPECT_EQ(FoldLine("SUMMARY:a\r\nATTACH:x\ny"), "SUMMARY:a  ATTACH:x y\r\n");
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
    static constexpr const char* Id = "0123456789abcdef0123456789abcdef";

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
        r.TimetableId = Id;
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
                char uid[80];
                std::snprintf(uid, sizeof uid, "%s-202501%02d-%d@pelvanto", Id, 13 + i, lesson + 1);
                events.push_back(std::string(date) + span + "\t" + text + "\t" + r.Title + " - " + letter + " " +
                                 r.WeekWord + "\t" + uid + "\t2025-01-10 09:06:40\t0\t");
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
        request.Calendar = TSchoolCalendar(c.rule);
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
    r.Calendar = TSchoolCalendar({}, year);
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

// An event as the parser read it: the fields ics_events.py prints.
struct TParsedEvent {
    std::string Start, End, Summary, Description, Uid, Stamp, Sequence, Status;
};

std::vector<TParsedEvent> Events(const std::filesystem::path& file) {
    std::vector<TParsedEvent> events;
    for (const std::string& line : ParsedEvents(file)) {
        std::vector<std::string> f;
        for (std::size_t begin = 0;;) {
            const std::size_t tab = line.find('\t', begin);
            f.push_back(line.substr(begin, tab == std::string::npos ? std::string::npos : tab - begin));
            if (tab == std::string::npos) break;
            begin = tab + 1;
        }
        EXPECT_EQ(f.size(), 8u) << line;
        f.resize(8);
        events.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
    }
    return events;
}

// The event that starts at this local time ("2025-01-14T08:00:00"), if there is one.
const TParsedEvent* StartingAt(const std::vector<TParsedEvent>& events, const std::string& start) {
    for (const TParsedEvent& e : events)
        if (e.Start == start) return &e;
    return nullptr;
}

// A change shows on its own date only: the new text, or no event for a cancelled lesson.
TEST_F(CalendarFileTest, DayChangesGoInOnTheirDateOnly) {
    TCalendarExport r = Request();
    r.Calendar = TSchoolCalendar({true, true}); // Monday weeks: 13 to 17 January A, 20 to 24 January B
    r.Lessons[0][1][0] = "Biol\xC3\xB3gia";
    r.Lessons[0][1][2] = "T\xC3\xB6rt\xC3\xA9nelem";
    r.Changes[{2025, 1, 14}][0] = "Biol\xC3\xB3gia (helyettes)";
    r.Changes[{2025, 1, 14}][2] = "";               // cancelled
    r.Changes[{2025, 1, 14}][1] = "";               // a cancelled lesson without a time
    r.Changes[{2025, 1, 16}][0] = "Rendk\xC3\xADv\xC3\xBCli"; // a lesson where the timetable has none
    r.Changes[{2025, 1, 18}][0] = "Saturday";        // no lessons at the weekend, changed or not
    const TCalendarFile file = CalendarFile(r);
    WriteBytes(Path("changes.ics"), file.Text);
    const std::vector<TParsedEvent> events = Events(Path("changes.ics"));
    ASSERT_EQ(static_cast<int>(events.size()), file.Events);
    const TParsedEvent* changed = StartingAt(events, "2025-01-14T08:00:00");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->Summary, "Biol\xC3\xB3gia (helyettes)");
    EXPECT_FALSE(StartingAt(events, "2025-01-14T09:50:00")); // cancelled
    const TParsedEvent* added = StartingAt(events, "2025-01-16T08:00:00");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Summary, "Rendk\xC3\xADv\xC3\xBCli");
    EXPECT_FALSE(StartingAt(events, "2025-01-18T08:00:00"));
    EXPECT_EQ(file.Untimed, 2); // the two untimed timetable lessons of Monday 13 and Thursday 23 January
    // Without the changes, the same export has Tuesday's lessons as the timetable has them.
    r.Changes.clear();
    WriteBytes(Path("plain.ics"), CalendarFile(r).Text);
    const std::vector<TParsedEvent> plain = Events(Path("plain.ics"));
    ASSERT_TRUE(StartingAt(plain, "2025-01-14T09:50:00"));
    EXPECT_EQ(StartingAt(plain, "2025-01-14T08:00:00")->Summary, "Biol\xC3\xB3gia");
    EXPECT_FALSE(StartingAt(plain, "2025-01-16T08:00:00"));
}

// The school year decides the days: a holiday has no lessons, and a school Saturday
// teaches a weekday's lessons.
TEST_F(CalendarFileTest, TheDaysCanComeFromTheSchoolYear) {
    TCalendarExport r = Request();
    TSchoolYear year;
    year.FirstDay = {2025, 1, 6};
    year.LastDay = {2025, 2, 14};
    year.BreakDays = {{"Ünnep", {{2025, 1, 13}, {2025, 1, 13}}}}; // a holiday
    year.MakeUpDays = {{{2025, 1, 18}, 3, 'A'}};                       // Saturday teaches A Wednesday
    for (TDate monday{2025, 1, 6}; monday <= year.LastDay; monday = AddDays(monday, 7))
        year.WeekLetters.push_back({monday, 'A'}); // every week an A week
    r.Calendar = TSchoolCalendar({}, year);
    // The dates a change of a cell can be for: that day's lessons, the holiday skipped.
    std::vector<std::string> dates;
    for (const TDate& d : r.Calendar.DatesTeaching({2025, 1, 13}, {'A', 1}, 3)) dates.push_back(FormatIsoDate(d));
    EXPECT_EQ(dates, (std::vector<std::string>{"2025-01-20", "2025-01-27", "2025-02-03"}));
    dates.clear();
    for (const TDate& d : TSchoolCalendar({true, true}).DatesTeaching({2025, 1, 14}, {'A', 2}, 2))
        dates.push_back(FormatIsoDate(d));
    EXPECT_EQ(dates, (std::vector<std::string>{"2025-01-14", "2025-01-28"})); // a fortnight on
    EXPECT_TRUE(r.Calendar.DatesTeaching({2025, 1, 13}, {'A', 6}, 1).empty());
    WriteBytes(Path("year.ics"), CalendarFile(r).Text);
    const std::vector<TParsedEvent> events = Events(Path("year.ics"));
    EXPECT_FALSE(StartingAt(events, "2025-01-13T08:00:00"));
    ASSERT_TRUE(StartingAt(events, "2025-01-20T08:00:00"));
    EXPECT_EQ(StartingAt(events, "2025-01-20T08:00:00")->Summary, "Matek");
    ASSERT_TRUE(StartingAt(events, "2025-01-18T09:50:00"));
    EXPECT_EQ(StartingAt(events, "2025-01-18T09:50:00")->Summary, "Angol, n\xC3\xA9met; \\ x");
    EXPECT_EQ(StartingAt(events, "2025-01-18T09:50:00")->Description, r.Title + " - A " + r.WeekWord);
}

// Exported, then a lesson emptied, a lesson cancelled for a day and one changed, and
// exported again: the second file cancels the first's events of the emptied and
// cancelled lessons under their UIDs with a higher SEQUENCE, and raises the changed one's.
// The record of what went out is kept in a file between the two.
TEST_F(CalendarFileTest, ExportingAgainCancelsWhatIsGone) {
    const TDate today{2025, 1, 10};
    TCalendarExport first = Request();
    const TCalendarFile one = CalendarFile(first);
    EXPECT_EQ(one.Cancelled, 0);
    SaveCalendar(Path("one.ics").string(), one, Id, today);
    const std::vector<TParsedEvent> before = Events(Path("one.ics"));
    for (const TParsedEvent& e : before) EXPECT_EQ(e.Sequence, "0");

    TCalendarExport second = Request();
    second.Stamp += 3600;
    second.Earlier = ReadExportRecord(ExportRecordFile(), Id);
    EXPECT_EQ(second.Earlier, one.Record);
    second.Lessons[0][0][0].clear(); // Matek, A Monday (20 January): emptied
    second.Changes[{2025, 1, 15}][2] = "";                         // Wednesday's lesson 3 cancelled
    second.Changes[{2025, 1, 17}][0] = "\xC3\x89nek (terem 5)";    // Friday's lesson 1 changed
    const TCalendarFile two = CalendarFile(second);
    SaveCalendar(Path("two.ics").string(), two, Id, today);
    const std::vector<TParsedEvent> after = Events(Path("two.ics"));

    int cancelled = 0;
    for (const TParsedEvent& old : before) {
        SCOPED_TRACE(old.Uid);
        const TParsedEvent* now = nullptr;
        for (const TParsedEvent& e : after)
            if (e.Uid == old.Uid) now = &e;
        ASSERT_TRUE(now) << "every event of the first file is in the second, under its UID";
        EXPECT_EQ(now->Start, old.Start);
        if (old.Summary == "Matek" || old.Start == "2025-01-15T09:50:00") {
            ++cancelled;
            EXPECT_EQ(now->Status, "CANCELLED");
            EXPECT_EQ(now->Sequence, "1");
            EXPECT_EQ(now->Summary, old.Summary);
        } else if (old.Start == "2025-01-17T08:00:00") {
            EXPECT_EQ(now->Status, "");
            EXPECT_EQ(now->Sequence, "1");
            EXPECT_EQ(now->Summary, "\xC3\x89nek (terem 5)");
        } else {
            EXPECT_EQ(now->Status, "");
            EXPECT_EQ(now->Sequence, "0");
            EXPECT_EQ(now->Summary, old.Summary);
        }
    }
    EXPECT_EQ(cancelled, 2); // Monday 20 January's Matek and Wednesday 15 January's lesson 3
    EXPECT_EQ(two.Cancelled, cancelled);
    EXPECT_EQ(after.size(), before.size());

    // A third export still cancels them, at the same SEQUENCE; a lesson back gets a higher one.
    TCalendarExport third = second;
    third.Earlier = ReadExportRecord(ExportRecordFile(), Id);
    third.Changes.erase({2025, 1, 15});
    const TCalendarFile three = CalendarFile(third);
    WriteBytes(Path("three.ics"), three.Text);
    const std::vector<TParsedEvent> last = Events(Path("three.ics"));
    EXPECT_EQ(StartingAt(last, "2025-01-20T08:00:00")->Status, "CANCELLED");
    EXPECT_EQ(StartingAt(last, "2025-01-20T08:00:00")->Sequence, "1");
    EXPECT_EQ(StartingAt(last, "2025-01-15T09:50:00")->Status, "");
    EXPECT_EQ(StartingAt(last, "2025-01-15T09:50:00")->Sequence, "2");
    EXPECT_EQ(three.Cancelled, 1);

    // A calendar that could not be saved is not remembered.
    EXPECT_THROW(SaveCalendar(Path("no-such-folder/x.ics").string(), three, Id, today), EFileError);
    EXPECT_EQ(ReadExportRecord(ExportRecordFile(), Id), two.Record);
}

// The record keeps other timetables' sections and forgets dates more than 31 days past.
TEST_F(CalendarFileTest, TheRecordStaysBounded) {
    const TDate today{2025, 3, 1};
    const std::string other = "fedcba9876543210fedcba9876543210";
    TExportRecord mine, theirs;
    mine[{DayNumber({2025, 1, 28}), 0}] = {1, true, 480, 525, 'A', "too old"};
    mine[{DayNumber({2025, 1, 29}), 6}] = {0, false, 480, 525, 'B', "kept, \"quoted\" "};
    mine[{DayNumber({2025, 6, 13}), 2}] = {3, false, 590, 635, 'A', "Angol, n\xC3\xA9met"};
    theirs[{DayNumber({2025, 2, 3}), 1}] = {0, false, 540, 585, 'A', "Rajz"};
    const std::string file = ExportRecordFile();
    SaveExportRecord(file, other, theirs, today);
    SaveExportRecord(file, Id, mine, today);
    mine.erase({DayNumber({2025, 1, 28}), 0});
    EXPECT_EQ(ReadExportRecord(file, Id), mine);
    EXPECT_EQ(ReadExportRecord(file, other), theirs);
    // Lines that are not records are left out.
    WriteBytes(file, ReadBytes(file) + "[" + Id + "]\r\n20250301-8=0,0,1,2,A,x\r\n20250301-1=zz\r\n");
    EXPECT_EQ(ReadExportRecord(file, Id), mine);
}

// Each timetable has an identifier of its own, made once and kept in its settings, so
// two timetables exported into one calendar never share a UID.
TEST_F(CalendarFileTest, TwoTimetablesGiveDisjointUids) {
    std::vector<std::string> ids;
    std::vector<std::set<std::string>> uids;
    for (const char* folder : {"one", "two"}) {
        std::filesystem::create_directory(Path(folder));
        SetProgramPaths(PathsBeside(Path(folder).string()));
        const std::string id = TimetableId();
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        EXPECT_EQ(TimetableId(), id) << "made once";
        EXPECT_EQ(TIniFile(SettingsFileName()).ReadString(SettingsSection, KeyTimetableId, ""), id);
        ids.push_back(id);
        TCalendarExport r = Request();
        r.TimetableId = id;
        WriteBytes(Path(folder) / "t.ics", CalendarFile(r).Text);
        std::set<std::string> mine;
        for (const TParsedEvent& e : Events(Path(folder) / "t.ics")) mine.insert(e.Uid);
        EXPECT_EQ(mine.size(), 5u);
        uids.push_back(mine);
    }
    EXPECT_NE(ids[0], ids[1]);
    for (const std::string& uid : uids[0]) EXPECT_FALSE(uids[1].contains(uid)) << uid;
    // A value that is not an identifier is replaced.
    TIniFile(SettingsFileName()).WriteString(SettingsSection, KeyTimetableId, "not an id");
    EXPECT_NE(TimetableId(), "not an id");
}

// "From the week shown" begins on the Monday the window shows that day, whatever the
// rule: at a weekend and in a break, with a school year and without.
TEST_F(CalendarFileTest, AnExportFromTheWeekShownBeginsOnTheMondayShown) {
    TSchoolYear year;
    year.FirstDay = {2026, 9, 1};
    year.LastDay = {2027, 6, 18};
    year.BreakDays = {{"\xD5szi sz\xFCnet", {{2026, 10, 23}, {2026, 11, 1}}}};
    const TSchoolCalendar dayOfYear, mondayWeeks({true, true}), withYear({}, year);
    struct Case {
        TDate Today;
        const TSchoolCalendar& Calendar;
        bool WholeWeek;
        TDate Start;
    };
    const Case cases[] = {
        {{2025, 1, 15}, dayOfYear, false, {2025, 1, 15}},
        {{2025, 1, 15}, dayOfYear, true, {2025, 1, 13}},
        {{2025, 1, 13}, dayOfYear, true, {2025, 1, 13}},
        {{2025, 1, 18}, dayOfYear, true, {2025, 1, 13}},   // the day-of-year weeks show this week
        {{2025, 1, 18}, mondayWeeks, true, {2025, 1, 20}}, // Monday weeks show the coming one
        {{2025, 1, 19}, mondayWeeks, true, {2025, 1, 20}},
        {{2025, 1, 1}, dayOfYear, true, {2024, 12, 30}},
        {{2026, 9, 5}, withYear, true, {2026, 9, 7}},      // the Saturday after the first day
        {{2026, 9, 5}, withYear, false, {2026, 9, 5}},
        {{2026, 10, 28}, withYear, true, {2026, 11, 2}},   // in the autumn break: the week after it
        {{2026, 10, 23}, withYear, true, {2026, 11, 2}},   // its first day, a Friday
        {{2026, 8, 20}, withYear, true, {2026, 8, 31}},    // before the year: its first week
        {{2026, 9, 2}, withYear, true, {2026, 8, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatIsoDate(c.Today));
        EXPECT_EQ(FormatIsoDate(ExportStart(c.Today, c.Calendar, c.WholeWeek)), FormatIsoDate(c.Start));
        if (c.WholeWeek) {
            EXPECT_EQ(c.Calendar.Day(c.Today).ShownMonday, c.Start) << "the window's week";
        }
    }
}

TEST_F(CalendarFileTest, WhatTheKeptFileHolds) {
    const auto [from, to] = KeptCalendarRange({2025, 1, 15}, TSchoolCalendar());
    EXPECT_EQ(FormatIsoDate(from), "2024-12-16");
    EXPECT_EQ(FormatIsoDate(to), "2025-06-15");
    EXPECT_EQ(FormatIsoDate(KeptCalendarRange({2025, 3, 1}, TSchoolCalendar()).second), "2026-01-31");
    // A school year that ends after the term's usual end is kept to its last day.
    TSchoolYear year;
    year.FirstDay = {2026, 9, 1};
    year.LastDay = {2027, 6, 18};
    const TSchoolCalendar withYear({}, year);
    EXPECT_EQ(FormatIsoDate(KeptCalendarRange({2027, 1, 15}, withYear).second), "2027-06-18");
    EXPECT_EQ(FormatIsoDate(KeptCalendarRange({2026, 9, 10}, withYear).second), "2027-06-18");
    EXPECT_EQ(FormatIsoDate(KeptCalendarRange({2027, 3, 1}, withYear).second), "2028-01-31");

    // Chosen once, kept when switched off.
    EXPECT_FALSE(LoadKeptCalendar().On);
    SaveKeptCalendar({true, Path("kept.ics").string()});
    EXPECT_TRUE(LoadKeptCalendar().On);
    SaveKeptCalendar({false, Path("kept.ics").string()});
    EXPECT_FALSE(LoadKeptCalendar().On);
    EXPECT_EQ(LoadKeptCalendar().File, Path("kept.ics").string());

    TCalendarExport r = Request();
    const TCalendarFile kept = WriteKeptCalendar(Path("kept.ics").string(), r, {2025, 1, 15});
    const std::vector<TParsedEvent> events = Events(Path("kept.ics"));
    EXPECT_EQ(static_cast<int>(events.size()), kept.Events);
    EXPECT_TRUE(StartingAt(events, "2024-12-16T08:00:00") || StartingAt(events, "2024-12-16T09:50:00"));
    EXPECT_TRUE(events.back().Start.starts_with("2025-06-1"));
    EXPECT_EQ(ReadExportRecord(ExportRecordFile(), TimetableId()), kept.Record);

    // With a school year the file runs to the year's last day, a Friday after the term's end.
    r.Lessons[1][4][0] = "Tesi";
    r.Calendar = withYear;
    WriteKeptCalendar(Path("year.ics").string(), r, {2027, 1, 15});
    EXPECT_EQ(Events(Path("year.ics")).back().Start, "2027-06-18T08:00:00");
}

} // namespace
