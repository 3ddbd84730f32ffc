// The timetable on paper: both weeks on one landscape page, for the printer or a PDF file.
// Nothing here opens a dialog; the window's menu handlers do that.
#pragma once

#include "calendar.hpp"
#include "language.hpp"
#include "refresh.hpp"

#include <QDate>
#include <QString>
#include <QStringList>

class QPaintDevice;
class QPrinter;

struct TPrintedPage {
    QString Title;          // program title, on the top line with the date
    QDate Date;             // of printing
    QStringList DayNames;   // Monday .. Friday, over the columns
    QString WeekWord;       // follows the letter in a week's heading
    char CurrentWeek = 'A'; // the week that is current today ...
    QString ParityWord;     // ... and its parity word, shown in its heading
    QStringList Lessons[2]; // weeks A and B: 35 texts each, Monday's 7 lessons first
    QStringList Times;      // of lessons 1 .. 7, "08:00–08:45"; empty for a lesson without one
};

// The page's texts in the language in use, the date of printing, the week that is
// current on it and the times given, worked out as the window's refresh does; the
// caller adds the lessons. The program's own; what follows is the print module's
// (print_module.hpp).
TPrintedPage PageOfDate(const TDate& today, const TSchoolCalendar& calendar, const TLessonTimes& times);

// Paints the page over the whole of the device: black on white, whatever was there.
// False when the device cannot be painted on.
bool PaintTimetablePage(QPaintDevice& device, const TPrintedPage& page);

// A4 landscape. Throws std::runtime_error with the reason when the file cannot be
// written; a file already there then stays as it was.
void SavePagePdf(const QString& fileName, const TPrintedPage& page);
// Throws std::runtime_error when the printer does not take the page.
void PrintPage(QPrinter& printer, const TPrintedPage& page);
