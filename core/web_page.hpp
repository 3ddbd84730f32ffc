// The publication as one web page that any phone opens: index.html, its styles, its
// script and its data in the file, asking for nothing else. The days are worked out here,
// by the day model, for every date of the published range; the page's script only looks
// the reader's today up in that table and moves the marker with the clock.
#pragma once

#include "calendar.hpp"
#include "day_changes.hpp"
#include "lesson_times.hpp"
#include "school_calendar.hpp"
#include "timetable.hpp"

#include <array>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The texts the page shows, in this order, in each of its languages.
inline constexpr TText WebPageTexts[] = {
    TText::Monday, TText(2), TText(3), TText(4), TText(5), TText(6), TText::Sunday,
    TText::ProgramTitle, TText::WeekWord, TText::LessonNow, TText::LessonNext, TText::UpdatedAt,
    TText::DayChangeCancelled, TText::WebToday, TText::WebPreviousWeek, TText::WebNextWeek,
    TText::WebOutsideRange, TText::WebNoLessons, TText::WebMakeUpDay, TText::WebSavedCopy,
    TText::WebColumns, TText::WebChanged,
};
using TWebTexts = std::array<std::string, std::size(WebPageTexts)>;

struct TWebPage {
    TDate From{}, To{}; // both included, as the published calendar's
    TSchoolCalendar Calendar;
    TLessonTimes Times;
    TTimetable Table{};
    TDayChangeMap Changes; // Windows-1250, as the changes file holds them
    std::time_t Stamp = 0; // the time of the publication
    TWebTexts Hungarian, English; // Windows-1250; the reader's browser picks
    // Windows-1250 to UTF-8: the page is the one file of the program in UTF-8, and its
    // texts come from the one crossing between the two, the window's.
    std::function<std::string(const std::string&)> Utf8;
};

// The whole page, UTF-8. Every text reaches the page as data, never as markup.
std::string WebPage(const TWebPage& page);

// The page's texts in a section of the language file in use ("Magyar", "English").
TWebTexts WebPageWordings(const std::string& language);

// A JSON string, quoted, that stays data inside a <script> element: "<", ">" and "&",
// control characters and U+2028/U+2029 are written as \u escapes.
std::string JsonString(std::string_view utf8);
