#include "calendar.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>

bool YearIsLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int MonthLength(int year, int month) {
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) throw std::out_of_range("Range check error");
    return month == 2 && YearIsLeap(year) ? 29 : lengths[month - 1];
}

// Civil dates and day numbers (the proleptic Gregorian calendar), by the well-known
// era arithmetic: exact for every year the program reads.
long DayNumber(const TDate& date) {
    const long y = date.Year - (date.Month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long m = date.Month;
    const long dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.Day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

TDate DateOfDayNumber(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    const long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

TDate AddDays(const TDate& date, long days) { return DateOfDayNumber(DayNumber(date) + days); }

std::optional<TDate> ParseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int digits[10] = {};
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        digits[i] = text[i] - '0';
    }
    const TDate date{digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[5] * 10 + digits[6],
                     digits[8] * 10 + digits[9]};
    if (date.Month < 1 || date.Month > 12 || date.Day < 1 || date.Day > MonthLength(date.Year, date.Month))
        return std::nullopt;
    return date;
}

std::string FormatIsoDate(const TDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
    return text;
}

TDate MondayOf(const TDate& date) { return AddDays(date, 1 - IsoWeekday(date)); }

int IsoWeekNumber(const TDate& date) {
    // The week belongs to the year of its Thursday.
    const TDate thursday = AddDays(date, 4 - IsoWeekday(date));
    return static_cast<int>((DayNumber(thursday) - DayNumber({thursday.Year, 1, 1})) / 7 + 1);
}

int WeekNumber(const TDate& date) {
    int dayOfYear = date.Day;
    for (int m = 1; m < date.Month; ++m) dayOfYear += MonthLength(date.Year, m);
    return dayOfYear / 7 + 1;
}

int IsoWeekday(const TDate& date) {
    // Sakamoto's method: 0 = Sunday.
    static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = date.Year - (date.Month < 3 ? 1 : 0);
    int w = (y + y / 4 - y / 100 + y / 400 + offsets[date.Month - 1] + date.Day) % 7;
    return w == 0 ? 7 : w;
}

namespace {

// Days from 1 March of year 0 of the proleptic Gregorian calendar: with the leap day at
// the end of its year, a year's length never depends on where in it the date falls.
long DayCount(const TDate& date) {
    const long y = date.Year - (date.Month < 3 ? 1 : 0);
    const long m = (date.Month + 9) % 12; // March = 0
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + date.Day - 1;
}

} // namespace

int MondayWeekNumber(const TDate& date) {
    const long days = DayCount(date) - DayCount({2001, 1, 1});
    // Rounded down, so that weeks before the first count on downwards.
    return static_cast<int>((days >= 0 ? days / 7 : (days - 6) / 7) + 1);
}

char WeekLetter(int weekNumber, bool evenWeekIsB) { return ((weekNumber % 2 != 0) == evenWeekIsB) ? 'A' : 'B'; }

TMoment SystemNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
            {local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)}}; // not the leap second
}

timespec SystemRealTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

std::time_t LocalSeconds(const TDate& date, int secondsOfDay) {
    std::tm tm{};
    tm.tm_year = date.Year - 1900;
    tm.tm_mon = date.Month - 1;
    // The day first, then the clock's reading on it: carried over as plain seconds,
    // midnight after a change to summer time would come an hour late.
    tm.tm_mday = date.Day + secondsOfDay / (24 * 60 * 60);
    tm.tm_hour = secondsOfDay % (24 * 60 * 60) / 3600;
    tm.tm_min = secondsOfDay % 3600 / 60;
    tm.tm_sec = secondsOfDay % 60;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
