// The published page's data stays data whatever the publisher typed, and the page keeps
// within a published file's size on the longest range with the longest texts.
#include "calendar_export.hpp"
#include "language.hpp"
#include "publication.hpp"
#include "test_util.hpp"
#include "web_page.hpp"

namespace {

TEST(WebPageTest, JsonStringsCannotLeaveTheirScriptElement) {
    const std::pair<std::string, std::string> cases[] = {
        {"Matek", "\"Matek\""},
        {"<img src=x onerror=alert(1)>", "\"\\u003cimg src=x onerror=alert(1)\\u003e\""},
        {"</script><script>", "\"\\u003c/script\\u003e\\u003cscript\\u003e\""},
        {"<!--", "\"\\u003c!--\""},
        {"a&b \"c\" \\", "\"a\\u0026b \\\"c\\\" \\\\\""},
        {"tab\tline\nend\x7f", "\"tab\\u0009line\\u000aend\\u007f\""},
        {"\xE2\x80\xA8-\xE2\x80\xA9-\xE2\x80\xA6", "\"\\u2028-\\u2029-\xE2\x80\xA6\""}, // the ellipsis stays
        {"T\xC3\xB6rt\xC3\xA9nelem", "\"T\xC3\xB6rt\xC3\xA9nelem\""},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << text;
}

// The texts come from the language file the program ships.
struct TLanguageFile {
    std::string Before = LangFileName;
    TLanguageFile() { LangFileName = ShippedLanguageFile; }
    ~TLanguageFile() { LangFileName = Before; }
};

TWebPage Page(const std::string& lesson, const TDate& from, const TDate& to) {
    TSchoolYear year;
    year.FirstDay = from;
    year.LastDay = AddDays(from, 360);
    year.BreakDays = {{"</script><script>alert(2)</script>", {AddDays(from, 30), AddDays(from, 40)}}};
    TWebPage page;
    page.From = from;
    page.To = to;
    page.Calendar = TSchoolCalendar({}, year);
    for (int l = 0; l < LessonsPerDay; ++l) page.Times[static_cast<std::size_t>(l)] = TLessonSpan{480 + 50 * l, 525 + 50 * l};
    for (char week : {'A', 'B'})
        for (int day = 0; day < DaysPerWeek; ++day)
            for (int l = 0; l < LessonsPerDay; ++l) SetLesson(page.Table, week, day, l, lesson);
    for (TDate date = from; date <= to; date = AddDays(date, 1)) page.Changes[date][3] = lesson.substr(1);
    page.Hungarian = WebPageWordings("Magyar");
    page.English = WebPageWordings("English");
    page.Utf8 = [](const std::string& text) { return text; };
    return page;
}

TEST(WebPageTest, MarkupInTextsStaysData) {
    const TLanguageFile shipped;
    const std::string html = WebPage(Page("<img src=x onerror=", {2027, 1, 4}, {2027, 3, 1}));
    EXPECT_EQ(html.find("<img"), std::string::npos);
    auto count = [&html](const std::string& what) {
        int n = 0;
        for (std::size_t at = html.find(what); at != std::string::npos; at = html.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<script"), 2); // the data and the page's own script
    EXPECT_EQ(count("</script"), 2);
    EXPECT_NE(html.find("\\u003c/script\\u003e\\u003cscript\\u003ealert(2)"), std::string::npos);
}

TEST(WebPageTest, LongestRangeWithLongestTextsFitsAPublishedFile) {
    const TLanguageFile shipped;
    // Every lesson and change twenty characters that each take six in JSON.
    const TDate from{2026, 9, 1};
    const std::string html = WebPage(Page(std::string(20, '<'), from, AddDays(from, 5 * 366)));
    EXPECT_LT(html.size(), MaxPublishedSize);
    // The range ends where a published calendar's would.
    EXPECT_NE(html.find("\"to\":\"" + FormatIsoDate(LastExportDay(from)) + "\""), std::string::npos);
}

} // namespace
