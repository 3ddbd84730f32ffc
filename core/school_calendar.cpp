/*
 * Answers, for a date, whether lessons run, which weekday's lessons they are and which week letter
 * applies. With a school year, the constructor works out the letters of its weeks once, and Day
 * looks them up by counting weeks from the Monday of the first day. Without a year, or once no
 * school day is left in it, the answer comes from week numbers and the week rule. The remaining
 * queries are built on Day through TeachingDay, so they share its view of breaks and make-up days.
 */
#include "school_calendar.hpp"

namespace {

char Other(char letter) { return letter == 'A' ? 'B' : 'A'; }

// The first entry for a date wins. The pointer leads into the year's own list, so it is valid only
// while that list is unchanged.
const TMakeUpDay* MakeUpOn(const TSchoolYear& year, const TDate& date) {
    for (const TMakeUpDay& m : year.MakeUpDays)
        if (m.Date == date) return &m;
    return nullptr;
}

// Lessons run: a make-up day, or a weekday of the year outside every break.
bool IsSchoolDay(const TSchoolYear& year, const TDate& date) {
    // The bounds are tested first, so a make-up day outside the year does not count; within it,
    // one outranks both weekends and breaks.
    if (date < year.FirstDay || year.LastDay < date) return false;
    if (MakeUpOn(year, date)) return true;
    return IsoWeekday(date) <= 5 && !BreakOn(year, date);
}

// The letter of each week of the year, from the week of the first day on; 0 for a
// week that takes none (a week without a school day, when letters hold through breaks).
std::vector<char> WeekLettersOf(const TSchoolYear& year) {
    const long first = DayNumber(MondayOf(year.FirstDay));
    // Both ends are Mondays, so the division is exact, and the 1 adds the first week: Mondays 14
    // days apart give 14 / 7 + 1 = 3 weeks.
    const long weeks = (DayNumber(MondayOf(year.LastDay)) - first) / 7 + 1;
    std::vector<char> letters(static_cast<std::size_t>(weeks), 0);
    char last = 0;
    for (long w = 0; w < weeks; ++w) {
        const TDate monday = DateOfDayNumber(first + 7 * w);
        char letter = 0;
        // A letter given for the week overrides every rule below; if a Monday is listed twice, the
        // later entry wins.
        for (const TWeekLetter& given : year.WeekLetters)
            if (given.Monday == monday) letter = given.Letter;
        if (!letter) {
            if (w == 0) {
                letter = year.FirstLetter;
            } else if (year.Breaks == TBreakRule::GoOn) {
                // For a first week A and a second wholly in a break, this rule gives A, B, A,
                // while the other gives A, 0, B.
                letter = Other(last);
            } else {
                bool school = false;
                for (int d = 0; d < 7 && !school; ++d) school = IsSchoolDay(year, AddDays(monday, d));
                if (school) letter = Other(last);
            }
        }
        letters[static_cast<std::size_t>(w)] = letter;
        // Only a week with a letter moves the alternation on, and a given letter shifts the weeks
        // after it: a given A is followed by B.
        if (letter) last = letter;
    }
    return letters;
}

char LetterOfWeek(const TSchoolYear& year, const std::vector<char>& letters, const TDate& date) {
    // There is no range check: the date must lie in the year's weeks. Day passes only school days,
    // which do.
    const long w = (DayNumber(MondayOf(date)) - DayNumber(MondayOf(year.FirstDay))) / 7;
    return letters[static_cast<std::size_t>(w)];
}

TText ParityOf(int week) { return week % 2 != 0 ? TText::OddWeek : TText::EvenWeek; }

TDayInfo WithoutYear(const TDate& date, const TWeekRule& rule) {
    TDayInfo day;
    day.Date = date;
    day.Weekday = IsoWeekday(date);
    day.SchoolDay = day.Weekday <= 5;
    day.LessonWeekday = day.SchoolDay ? day.Weekday : 0;
    if (rule.MondayWeeks) {
        // A school's weekend looks ahead: the week that begins on the coming Monday.
        day.ShownMonday = day.SchoolDay ? MondayOf(date) : AddDays(MondayOf(date), 7);
        day.RuleWeek = MondayWeekNumber(day.ShownMonday);
    } else {
        day.ShownMonday = MondayOf(date);
        day.RuleWeek = WeekNumber(date);
    }
    day.Letter = WeekLetter(day.RuleWeek, rule.EvenWeekIsB);
    day.IsoWeek = IsoWeekNumber(day.ShownMonday);
    // With Monday weeks the word follows the ISO number while the letter follows RuleWeek, so the
    // two are derived separately.
    day.ParityWord = ParityOf(rule.MondayWeeks ? day.IsoWeek : day.RuleWeek);
    return day;
}

// Summer after the year, or a break that lasts to its end: no lessons, and Monday weeks
// by the settings' parity, as nothing names the next year.
TDayInfo AfterYear(const TDate& date, const TWeekRule& rule, std::string breakName) {
    TDayInfo day = WithoutYear(date, {rule.EvenWeekIsB, true});
    // WithoutYear takes Monday to Friday for school days, which must be undone here.
    day.SchoolDay = false;
    day.LessonWeekday = 0;
    day.BreakName = std::move(breakName);
    return day;
}

} // namespace

TSchoolCalendar::TSchoolCalendar(const TWeekRule& rule, std::optional<TSchoolYear> year)
    : WeekRule(rule), SchoolYear(std::move(year)) {
    // Letters must match SchoolYear, as lookups index it by week; without a year it stays empty.
    if (SchoolYear) Letters = WeekLettersOf(*SchoolYear);
}

TDayInfo TSchoolCalendar::Day(const TDate& date) const {
    if (!SchoolYear) return WithoutYear(date, WeekRule);
    const TSchoolYear* year = &*SchoolYear;
    if (year->LastDay < date) return AfterYear(date, WeekRule, {});
    TDayInfo day;
    day.Date = date;
    day.Weekday = IsoWeekday(date);
    if (const TSchoolBreak* b = year->FirstDay <= date ? BreakOn(*year, date) : nullptr) day.BreakName = ShownBreakName(*b);
    if (IsSchoolDay(*year, date)) {
        const TMakeUpDay* makeUp = MakeUpOn(*year, date);
        day.SchoolDay = true;
        day.MakeUpDay = makeUp != nullptr;
        // A make-up Saturday with Weekday 3 keeps Weekday 6 but gets LessonWeekday 3; its own
        // letter, if set, replaces the week's.
        day.LessonWeekday = makeUp ? makeUp->Weekday : day.Weekday;
        day.Letter = makeUp && makeUp->Letter ? makeUp->Letter : LetterOfWeek(*year, Letters, date);
        day.ShownMonday = MondayOf(date);
    } else {
        // The week of the next school day: the next week at a weekend or a break's end,
        // this one on a day off within it, the first week before the year begins.
        TDate next = year->FirstDay < date ? AddDays(date, 1) : year->FirstDay;
        while (next <= year->LastDay && !IsSchoolDay(*year, next)) next = AddDays(next, 1);
        // The search ran past the last day without finding lessons, so the rest of the year counts
        // as over, keeping the break's name if the date has one.
        if (year->LastDay < next) return AfterYear(date, WeekRule, day.BreakName);
        const TMakeUpDay* makeUp = MakeUpOn(*year, next);
        day.Letter = makeUp && makeUp->Letter ? makeUp->Letter : LetterOfWeek(*year, Letters, next);
        // On Saturday the 7th, with a break from the 9th to the 13th, the next school day is
        // Monday the 16th, and that week is shown.
        day.ShownMonday = MondayOf(next);
    }
    // RuleWeek is set only in WithoutYear and keeps its default on this path.
    day.IsoWeek = IsoWeekNumber(day.ShownMonday);
    day.ParityWord = ParityOf(day.IsoWeek);
    return day;
}

std::optional<TTeachingDay> TSchoolCalendar::TeachingDay(const TDate& date) const {
    const TDayInfo day = Day(date);
    if (!day.SchoolDay) return std::nullopt;
    return TTeachingDay{day.Letter, day.LessonWeekday};
}

std::vector<TTeachingDate> TSchoolCalendar::TeachingDays(const TDate& first, const TDate& last) const {
    std::vector<TTeachingDate> days;
    // Both ends are included; a last date before the first gives an empty list.
    for (TDate date = first; date <= last; date = AddDays(date, 1))
        if (const std::optional<TTeachingDay> day = TeachingDay(date)) days.push_back({date, *day});
    return days;
}

std::vector<TDate> TSchoolCalendar::DatesTeaching(const TDate& from, const TTeachingDay& day, int count) const {
    std::vector<TDate> dates;
    // The search covers from itself and the 365 days after it, so fewer than count dates may come
    // back.
    for (const TTeachingDate& d : TeachingDays(from, AddDays(from, 365))) {
        if (static_cast<int>(dates.size()) >= count) break;
        if (d.Day == day) dates.push_back(d.Date);
    }
    return dates;
}

std::vector<TYearWeek> TSchoolCalendar::YearWeeks() const {
    if (!SchoolYear) return {};
    const TSchoolYear& year = *SchoolYear;
    std::vector<TYearWeek> weeks;
    TDate monday = MondayOf(year.FirstDay);
    // Monday advances in step with Letters, which starts at the same week.
    for (char letter : Letters) {
        TYearWeek week{monday, IsoWeekNumber(monday), letter, 0, {}, {}};
        const TDate sunday = AddDays(monday, 6);
        // Days outside the year add nothing: a year starting on a Wednesday, without breaks or
        // make-up days that week, counts 3.
        for (int d = 0; d < 7; ++d) week.SchoolDays += TeachingDay(AddDays(monday, d)).has_value();
        // A break is listed in each week it touches, so one from Thursday to the next Tuesday
        // appears in two.
        for (const TSchoolBreak& b : year.BreakDays)
            if (!(b.Days.Last < monday) && !(sunday < b.Days.First)) week.Breaks.push_back(b.Name);
        for (const TMakeUpDay& m : year.MakeUpDays)
            if (monday <= m.Date && m.Date <= sunday) week.MakeUpDays.push_back(m);
        weeks.push_back(std::move(week));
        monday = AddDays(monday, 7);
    }
    return weeks;
}

