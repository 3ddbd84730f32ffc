// The pop-up menu's export item: the lessons from today to a last day the user picks,
// as an iCalendar file for the user's own calendar program.
#pragma once

#include "day_changes.hpp"

#include <QString>

class QWidget;
class TMessageBoxes;
struct TTimetable;

// Asks for the last day (the end of the school term by default), then for a file,
// suggesting "<program title>.ics" in the user's documents folder, and saves it as a
// timetable is saved; last it says how many lessons went in and how many were left out
// for want of a time. With no lesson to write it asks for no file and says so. Throws
// std::runtime_error when the file cannot be written.
// The day changes saved beside the data file go in, and each lesson an earlier export
// wrote that has none now goes in as cancelled.
void ExportTimetableCalendar(QWidget* owner, TMessageBoxes& messages, const TTimetable& table,
                             const QString& itemCaption);

// The changes with their texts in UTF-8, as the calendar file takes them.
TDayChangeMap Utf8Changes(const TDayChangeMap& changes);
