// The page's texts, week and lesson times, worked out in the program itself: they come
// from the language file and the document, which the print module does not read.
#include "print/print_page.hpp"
#include "print/year_page.hpp"

#include "cp1250.hpp"
#include "lesson_times_dialog.hpp"
#include "qt_date.hpp"
#include "refresh.hpp"

#include <algorithm>

// Leaves page.Lessons untouched, so the lessons have to be put in separately. The texts are read
// anew on each call, and the calendar supplies the week's letter and parity word for today.
TPrintedPage PageOfDate(const TDate& today, const TSchoolCalendar& calendar, const TLessonTimes& times) {
    const TWindowTexts texts = TWindowTexts::Read();
    const TDayInfo week = calendar.Day(today);
    TPrintedPage page;
    page.Title = FromAnsi(texts[TText::ProgramTitle]);
    page.Date = ToQDate(today);
    // Days count from 1 here but the list from 0, so day 1 lands at index 0, where the page
    // painter looks for its first column.
    for (int day = 1; day <= DaysPerWeek; ++day) page.DayNames << FromAnsi(texts[DayName(day)]);
    page.WeekWord = FromAnsi(texts[TText::WeekWord]);
    page.CurrentWeek = week.Letter;
    page.ParityWord = FromAnsi(texts[week.ParityWord]);
    // A lesson without a time still adds an empty string, which keeps the list index equal to the
    // lesson's index.
    for (const std::optional<TLessonSpan>& span : times) page.Times << (span ? SpanText(*span) : QString());
    return page;
}

TPrintedYear YearOfPrint(const TSchoolCalendar& calendar, const TDate& today) {
    // The calendar must hold a school year: the result is dereferenced without a check.
    const TSchoolYear& year = *calendar.Year();
    // One text holds the heading and the first four column titles, parted by "|". A text with too
    // few parts gives an empty heading or fewer titles, not an error.
    const QStringList labels = Text(TText::YearPageLabels).split(QLatin1Char('|'));
    TPrintedYear printed;
    printed.Title = Text(TText::ProgramTitle);
    // A year from 2024 to 2025 gives "2024/25"; the zero padding keeps 2009 as "09".
    const QString years =
        QStringLiteral("%1/%2").arg(year.FirstDay.Year).arg(year.LastDay.Year % 100, 2, 10, QLatin1Char('0'));
    printed.Heading = FillIn(labels.value(0), {years});
    printed.Date = ToQDate(today);
    printed.Columns = labels.mid(1, 4) << Text(TText::YearPageMakeUps);
    for (const TYearWeek& week : calendar.YearWeeks()) {
        QStringList breaks, makeUps;
        for (const std::string& name : week.Breaks) {
            // The week carries only names of breaks, so the dates are looked up in the year; a
            // name not found there is printed alone.
            const auto b = std::find_if(year.BreakDays.begin(), year.BreakDays.end(),
                                        [&name](const TSchoolBreak& each) { return each.Name == name; });
            breaks << (b == year.BreakDays.end()
                           ? FromAnsi(name)
                           : FromAnsi(ShownBreakName(*b)) + QStringLiteral(" (") +
                                 FromAnsi(FormatDateSpan(b->Days)).replace(QStringLiteral(".."), QStringLiteral("\u2013")) +
                                 QLatin1Char(')'));
        }
        for (const TMakeUpDay& m : week.MakeUpDays)
            makeUps << FromAnsi(FormatIsoDate(m.Date)) + QStringLiteral(" = ") + Text(DayName(m.Weekday)) +
                           (m.Letter ? QStringLiteral(" ") + QLatin1Char(m.Letter) : QString());
        // The cells follow the order of printed.Columns: four labelled ones, then the make-up
        // days. A week without a letter gets a dash.
        printed.Rows.append({FromAnsi(FormatIsoDate(week.Monday)), QString::number(week.IsoWeek),
                             week.Letter ? QString(QLatin1Char(week.Letter)) : QStringLiteral("\u2013"),
                             breaks.join(QStringLiteral(", ")), makeUps.join(QStringLiteral(", "))});
    }
    return printed;
}
