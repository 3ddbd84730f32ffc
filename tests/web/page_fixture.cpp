// Writes the published page of a small school year into a folder, with the core's own
// answers for its dates beside it (answers.json), for the browser test to compare the
// page with. Moments given as HH:MM:SS get the lesson the core marks at them.
//   page_fixture <folder> [HH:MM:SS ...]
#include "cp1250.hpp"
#include "day_events.hpp"
#include "language.hpp"
#include "web_page.hpp"

#include <fstream>
#include <iostream>

namespace {

std::string Utf8(const std::string& ansi) { return FromAnsi(ansi).toStdString(); }

TWebPage Fixture() {
    TSchoolYear year;
    year.FirstDay = {2026, 9, 1};
    year.LastDay = {2027, 6, 15};
    // A name that is markup, and would end the data's <script> element if it were not data.
    year.BreakDays = {{"S\xED<sz\xFCnet> & </script><b>", {{2027, 2, 1}, {2027, 2, 5}}}};
    year.MakeUpDays = {{{2027, 2, 13}, 5, 0}}; // a Saturday that runs Friday's lessons
    TWebPage page;
    page.From = {2027, 1, 25};
    page.To = {2027, 2, 19};
    page.Calendar = TSchoolCalendar({}, year);
    const int starts[] = {8 * 60, 8 * 60 + 55, 9 * 60 + 50, 10 * 60 + 45, 11 * 60 + 40, 12 * 60 + 35};
    for (int l = 0; l < 6; ++l) page.Times[static_cast<std::size_t>(l)] = TLessonSpan{starts[l], starts[l] + 45};
    const char* subjects[] = {"Matematika", "Fizika", "T\xF6rt\xE9nelem", "Irodalom", "<i>Angol</i> & \"N\xE9met\"",
                              "Testnevel\xE9s", "Szakk\xF6r"};
    for (char week : {'A', 'B'})
        for (int day = 0; day < DaysPerWeek; ++day)
            for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
                if ((lesson + day) % 6 != 5 || lesson == 0)
                    SetLesson(page.Table, week, day, lesson,
                              std::string(1, week) + std::to_string(day + 1) + " " + subjects[(lesson + day) % 7]);
    // A Tuesday with a substitution whose text is markup, and a cancelled lesson.
    page.Changes[{2027, 1, 26}][1] = "<img src=x onerror=alert(1)>";
    page.Changes[{2027, 1, 26}][2] = "";
    page.Stamp = 1800000000; // 2027-01-15 08:00 UTC
    page.Hungarian = WebPageWordings("Magyar");
    page.English = WebPageWordings("English");
    page.Utf8 = Utf8;
    return page;
}

std::string Json(const std::string& utf8) { return JsonString(utf8); }

std::string Answers(const TWebPage& page, int argc, char** argv) {
    std::string json = "{\"from\":\"" + FormatIsoDate(page.From) + "\",\"to\":\"" + FormatIsoDate(page.To) + "\",\"texts\":{";
    for (const char* language : {"Magyar", "English"}) {
        json += std::string(language[0] == 'M' ? "\"hu\":[" : ",\"en\":[");
        bool first = true;
        for (TText id : WebPageTexts) {
            json += (first ? "" : ",") + Json(Utf8(LangTextIn(language, id)));
            first = false;
        }
        json += "]";
    }
    json += "},\"days\":{";
    for (TDate date = page.From; date <= page.To; date = AddDays(date, 1)) {
        const TDayInfo info = page.Calendar.Day(date);
        json += std::string(date == page.From ? "" : ",") + "\"" + FormatIsoDate(date) + "\":{\"school\":" +
                (info.SchoolDay ? "true" : "false") + ",\"letter\":\"" + info.Letter + "\",\"break\":" +
                Json(Utf8(info.BreakName)) + ",\"makeUp\":" + (info.MakeUpDay ? "true" : "false") +
                ",\"runsAs\":" + std::to_string(info.LessonWeekday) + ",\"lessons\":[";
        bool first = true;
        for (int lesson = 0; info.SchoolDay && lesson < LessonsPerDay; ++lesson) {
            const TTeachingDay day{info.Letter, info.LessonWeekday};
            const TDayLesson runs = LessonOn(page.Table, page.Changes, date, day, lesson);
            const bool cancelled = runs.Change == TLessonChange::Cancelled;
            const std::string text = cancelled ? GetLesson(page.Table, day.Letter, day.Weekday - 1, lesson) : runs.Text;
            if (text.empty()) continue;
            json += std::string(first ? "" : ",") + "{\"n\":" + std::to_string(lesson + 1) + ",\"text\":" +
                    Json(Utf8(text)) + ",\"change\":\"" +
                    (cancelled ? "cancelled" : runs.Change == TLessonChange::Changed ? "changed" : "") + "\"}";
            first = false;
        }
        // The lesson the window marks on that date at each moment asked for.
        json += "],\"marks\":{";
        for (int i = 2; i < argc; ++i) {
            const std::string moment = argv[i];
            const TTimeOfDay at{std::stoi(moment.substr(0, 2)), std::stoi(moment.substr(3, 2)), std::stoi(moment.substr(6, 2))};
            const TMarkedLesson mark = info.SchoolDay ? MarkedLesson(page.Times, info.LessonWeekday, at) : TMarkedLesson{};
            const char* state = mark.State == TLessonState::Now ? "now" : mark.State == TLessonState::Next ? "next" : "";
            // In a lesson, the next one too: the lesson marked as this one ends.
            int then = 0;
            if (mark.State == TLessonState::Now) {
                const int end = page.Times[static_cast<std::size_t>(mark.Lesson)]->End;
                const TMarkedLesson after = MarkedLesson(page.Times, info.LessonWeekday, {end / 60, end % 60, 0});
                if (after.State == TLessonState::Next) then = after.Lesson + 1;
            }
            json += std::string(i == 2 ? "" : ",") + Json(moment) + ":{\"state\":\"" + state +
                    "\",\"lesson\":" + std::to_string(mark.Lesson + 1) + ",\"then\":" + std::to_string(then) + "}";
        }
        json += "}}";
    }
    return json + "}}\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: page_fixture <folder> [HH:MM:SS ...]\n";
        return 2;
    }
    LangFileName = PELVANTO_LANG_FILE;
    const TWebPage page = Fixture();
    const std::string folder = argv[1];
    std::ofstream(folder + "/index.html", std::ios::binary) << WebPage(page);
    std::ofstream(folder + "/answers.json", std::ios::binary) << Answers(page, argc, argv);
    return 0;
}
