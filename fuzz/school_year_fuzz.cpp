// Any bytes as a school-year file: reading never fails, what is kept is a sound year
// that reads back the same once written, and every date of it gets a sound answer.
#include "fuzz_util.hpp"
#include "school_calendar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchDir() + "/tanev.ini";
    PutFile(path, std::string(reinterpret_cast<const char*>(data), size));
    const TSchoolYearRead read = ReadSchoolYear(path);
    FUZZ_CHECK(read.Exists);
    for (const TYearProblem& p : read.Problems) FUZZ_CHECK(!p.Section.empty());
    if (!read.Year) return 0;
    const TSchoolYear& year = *read.Year;
    FUZZ_CHECK(year.FirstDay <= year.LastDay);
    FUZZ_CHECK(DayNumber(year.LastDay) - DayNumber(year.FirstDay) <= 366);

    // Written and read again: the same year, with nothing left out. A break whose name
    // cannot stand as a key of its own line is refused by the write instead.
    const std::string written = ScratchDir() + "/written.ini";
    try {
        WriteSchoolYear(written, year);
        const TSchoolYearRead again = ReadSchoolYear(written);
        FUZZ_CHECK(again.Problems.empty());
        FUZZ_CHECK(again.Year == year);
    } catch (const EWordedError&) {
    }

    // Every fifth day, from before the year to after it: a day off looks ahead for the
    // next school day, across the whole year at worst.
    const TSchoolCalendar calendar({}, year);
    for (TDate d = AddDays(year.FirstDay, -10); d <= AddDays(year.LastDay, 10); d = AddDays(d, 5)) {
        const TDayInfo day = calendar.Day(d);
        FUZZ_CHECK(day.Letter == 'A' || day.Letter == 'B');
        FUZZ_CHECK(day.SchoolDay == (day.LessonWeekday >= 1 && day.LessonWeekday <= 5));
        FUZZ_CHECK(!day.SchoolDay || (year.FirstDay <= d && d <= year.LastDay));
        FUZZ_CHECK(IsoWeekday(day.ShownMonday) == 1);
        FUZZ_CHECK(day.IsoWeek >= 1 && day.IsoWeek <= 53);
    }
    return 0;
}
