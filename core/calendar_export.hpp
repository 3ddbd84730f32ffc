// The timetable as an iCalendar file (RFC 5545) for the user's own calendar program:
// one event for each timed lesson of each school day in a range of dates, with the
// day's changes. Each event's UID names the timetable, the date and the lesson, so an
// export made again updates the events a calendar program took from an earlier one, and
// a lesson gone since is sent as cancelled.
#pragma once

#include "calendar.hpp"
#include "day_changes.hpp"
#include "language.hpp"
#include "lesson_times.hpp"
#include "school_calendar.hpp"

#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The most days one export covers: two school years and their summers. A range that
// reaches further (up to 9999-12-31) would take minutes and gigabytes for nothing.
constexpr int MaxExportDays = 2 * 366;
// The last day an export from this day covers.
TDate LastExportDay(const TDate& from);

// The end of the school term that comes first after today: 31 January or 15 June.
TDate DefaultExportEnd(const TDate& today);

// What an export wrote for one lesson of one date, for the next export to compare with.
struct TExportedEvent {
    int Sequence = 0;
    bool Cancelled = false;
    int Start = 0, End = 0; // minutes since midnight
    char Letter = 'A';
    std::string Summary; // UTF-8
    bool operator==(const TExportedEvent&) const = default;
};
// By DayNumber of the date and lesson 0..6.
using TExportRecord = std::map<std::pair<long, int>, TExportedEvent>;

struct TCalendarExport {
    TDate From{}, To{}; // both included; no further than LastExportDay(From)
    TSchoolCalendar Calendar; // which dates teach, with whose lessons, as the window shows them
    TLessonTimes Times;
    // UTF-8: the lessons of weeks A and B, days Monday .. Friday, lessons 1 .. 7; an
    // empty text is no lesson.
    std::array<std::array<std::array<std::string, LessonsPerDay>, DaysPerWeek>, 2> Lessons;
    std::string Title;     // UTF-8, the program title: the description is "<title> - A <week word>"
    std::string WeekWord;  // UTF-8
    std::time_t Stamp = 0; // when the file is made
    TDayChangeMap Changes;  // texts in UTF-8
    std::string TimetableId;
    TExportRecord Earlier; // what earlier exports of this timetable wrote
};

struct TCalendarFile {
    std::string Text;  // CRLF line ends, folded at 75 octets
    int Events = 0;    // lessons written
    int Untimed = 0;   // lessons left out for want of a time
    int Cancelled = 0; // events of earlier exports sent as cancelled
    TExportRecord Record; // Earlier, with what this file says
};

// The times are floating: each is the time of day wherever the calendar is read. Each
// date's lessons are those LessonDays says run on it, as the window shows them. Each
// slot of the range that an earlier export gave a lesson, and that has none now (or
// none with a time), is written as cancelled; an event is written with a higher
// SEQUENCE than before whenever it differs from what the earlier export said.
TCalendarFile CalendarFile(const TCalendarExport& request);

// The timetable's identifier, kept in the settings (section Default, KeyTimetableId):
// 32 hexadecimal digits from /dev/urandom, made at the first call. Throws
// EIniFileException when the settings cannot be read or written, EFileError when no
// random bytes can be had.
std::string TimetableId();
extern const char* const KeyTimetableId; // "Azonosító" in Windows-1250

// Where earlier exports are remembered: "naptar.ini" beside the settings, a section per
// timetable, a key per lesson of a date ("20270112-3").
std::string ExportRecordFile();
// A missing file remembers nothing; a line that does not read as a record is left out.
TExportRecord ReadExportRecord(const std::string& file, const std::string& timetableId);
// Replaces the timetable's section, keeping the other timetables'; records of dates more
// than 31 days before today go, in every section. Throws EIniFileException.
void SaveExportRecord(const std::string& file, const std::string& timetableId, const TExportRecord& record,
                      const TDate& today);
// The calendar saved over path with the safe save, then its record: a calendar that
// could not be saved is not remembered. Throws EFileError for the calendar file,
// EIniFileException for the record.
void SaveCalendar(const std::string& path, const TCalendarFile& file, const std::string& timetableId,
                  const TDate& today);

// Where an export begins: today, or with wholeWeek the Monday of the week the window
// shows on that day.
TDate ExportStart(const TDate& today, const TSchoolCalendar& calendar, bool wholeWeek);

// A calendar file kept up to date: written again, whole, after each save.
struct TKeptCalendar {
    bool On = false;
    std::string File; // chosen once; kept when switched off
};
extern const char* const KeyKeptCalendarOn;   // "Naptár frissítése" in Windows-1250
extern const char* const KeyKeptCalendarFile; // "Naptárfájl" in Windows-1250
TKeptCalendar LoadKeptCalendar();
void SaveKeptCalendar(const TKeptCalendar& kept); // throws EIniFileException
// The dates of the kept file: from 30 days ago, as far as changes are kept, to the end of
// the term after the coming one, or to the last day of the calendar's school year when
// that comes later (a year that ends after the term's usual end keeps its last days).
std::pair<TDate, TDate> KeptCalendarRange(const TDate& today, const TSchoolCalendar& calendar);
// Writes the whole calendar to the kept file: the request's From and To become
// KeptCalendarRange(today, request.Calendar), its TimetableId and Earlier are read here.
// Throws as SaveCalendar and TimetableId do.
TCalendarFile WriteKeptCalendar(const std::string& path, TCalendarExport request, const TDate& today);

// A TEXT value: backslash, semicolon, comma and line breaks escaped; other control
// characters become spaces.
std::string EscapeText(std::string_view text);
// A content line cut into lines of at most 75 octets, never inside a UTF-8 character,
// each followed by CRLF; continuation lines begin with a space. A CR or LF in the line
// becomes a space: nothing in a value can end its line and start another property.
std::string FoldLine(std::string_view line);
