// The pop-up menu's export item: the lessons from today to a last day the user picks,
// as an iCalendar file for the user's own calendar program.
#pragma once

#include "calendar_export.hpp"
#include "day_changes.hpp"

#include <QString>

class QWidget;
class TMessageBoxes;
struct TDocument;
struct TTimetable;

// Asks for the last day (the end of the school term by default), then for a file,
// suggesting "<program title>.ics" in the user's documents folder, and saves it as a
// timetable is saved; last it says how many lessons went in and how many were left out
// for want of a time. With no lesson to write it asks for no file and says so. Throws
// std::runtime_error when the file cannot be written.
// The day changes saved beside the data file go in, and each lesson an earlier export
// wrote that has none now goes in as cancelled.
// table is the timetable as it stands: in edit mode, as typed so far.
void ExportTimetableCalendar(QWidget* owner, TMessageBoxes& messages, const TDocument& document,
                             const TTimetable& table, const QString& itemCaption, const TMoment& now);

// The changes with their texts in UTF-8, as the calendar file takes them.
TDayChangeMap Utf8Changes(const TDayChangeMap& changes);

// The timetable's export as the files stand: the document's week rule and school year,
// the lesson times, the day changes; no range, identifier or record yet. Throws the INI
// layer's errors.
TCalendarExport CalendarRequest(const TDocument& document, const TTimetable& table, const TMoment& now);

// After each save of the timetable, a day change or the school year: the calendar file
// the user keeps up to date is written again, whole. A failure is told in an error box
// naming the file; never throws.
void UpdateKeptCalendar(TMessageBoxes& messages, const TDocument& document, const TMoment& now);

// The menu's check item. Switched on, it asks for the file (offering the one chosen
// before) and writes it at once; false when the user cancels, and nothing changes.
// Throws EIniFileException when the settings cannot be saved.
bool ChooseKeptCalendar(QWidget* owner, TMessageBoxes& messages, const TDocument& document, bool on,
                        const QString& itemCaption, const TMoment& now);
