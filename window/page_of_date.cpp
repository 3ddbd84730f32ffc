// The page's texts and week, worked out in the program itself: they read the language
// file and the week rule, which the print module does not carry.
#include "print_page.hpp"

#include "cp1250.hpp"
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
    return page;
}
