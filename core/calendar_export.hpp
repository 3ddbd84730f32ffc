// The timetable as an iCalendar file (RFC 5545) for the user's own calendar program:
// one event for each timed lesson of each school day in a range of dates.
#pragma once

#include "calendar.hpp"
#include "language.hpp"
#include "lesson_times.hpp"
#include "refresh.hpp"

#include <array>
#include <ctime>
#include <string>
#include <string_view>

// The end of the school term that comes first after today: 31 January or 15 June.
TDate DefaultExportEnd(const TDate& today);

struct TCalendarExport {
    TDate From{}, To{}; // both included
    TWeekRule Rule;
    TLessonTimes Times;
    // UTF-8: the lessons of weeks A and B, days Monday .. Friday, lessons 1 .. 7; an
    // empty text is no lesson.
    std::array<std::array<std::array<std::string, LessonsPerDay>, DaysPerWeek>, 2> Lessons;
    std::string Title;     // UTF-8, the program title: the description is "<title> - A <week word>"
    std::string WeekWord;  // UTF-8
    std::time_t Stamp = 0; // when the file is made
};

struct TCalendarFile {
    std::string Text; // CRLF line ends, folded at 75 octets
    int Events = 0;   // lessons written
    int Untimed = 0;  // lessons left out for want of a time
};

// The times are floating: each is the time of day wherever the calendar is read.
TCalendarFile CalendarFile(const TCalendarExport& request);

// A TEXT value: backslash, semicolon, comma and line breaks escaped; other control
// characters become spaces.
std::string EscapeText(std::string_view text);
// A content line cut into lines of at most 75 octets, never inside a UTF-8 character,
// each followed by CRLF; continuation lines begin with a space.
std::string FoldLine(std::string_view line);
