// The page's texts, week and lesson times, worked out in the program itself: they come
// from the language and settings files, which the print module does not read.
#include "print/print_page.hpp"

#include "cp1250.hpp"
#include "lesson_times_dialog.hpp"
#include "refresh.hpp"

TPrintedPage PageOfDate(const TDate& today, const TWeekRule& rule) {
    const TWindowTexts texts = TWindowTexts::Read();
    const TWeekOfDate week = WeekOfDate(today, rule);
    TPrintedPage page;
    page.Title = FromAnsi(texts[TText::ProgramTitle]);
    page.Date = QDate(today.Year, today.Month, today.Day);
    for (int day = 1; day <= DaysPerWeek; ++day) page.DayNames << FromAnsi(texts[DayName(day)]);
    page.WeekWord = FromAnsi(texts[TText::WeekWord]);
    page.CurrentWeek = week.Letter;
    page.ParityWord = FromAnsi(texts[week.ParityWord]);
    for (const std::optional<TLessonSpan>& span : LoadLessonTimes()) page.Times << (span ? SpanText(*span) : QString());
    return page;
}
