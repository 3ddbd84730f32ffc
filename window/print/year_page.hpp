// The school year on paper: every week of the year as a row (Monday's date, the ISO week
// number, the letter, the breaks with their dates, the make-up days), the page a school pins on the wall.
#pragma once

#include "school_calendar.hpp"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QPaintDevice;
class QPrinter;

struct TPrintedYear {
    QString Title;       // the program title: the document's name
    QString Heading;     // "2026/27. tanév"
    QDate Date;          // of printing
    QStringList Columns; // Monday, week, letter, breaks, make-up days
    struct TRow {
        QString Monday, Week, Letter, Breaks, MakeUps;
    };
    QList<TRow> Rows;
};

// The rows of the year, worded in the language in use: a week without a letter shows a
// dash, a break its dates, and a make-up day, in a column of its own, the weekday it runs as. The program's own; what
// follows is the print module's. The calendar must have a school year.
TPrintedYear YearOfPrint(const TSchoolCalendar& calendar, const TDate& today);

// Paints the page over the whole of the device. False when it cannot be painted on.
bool PaintYearPage(QPaintDevice& device, const TPrintedYear& year);
// A4 portrait. Throws std::runtime_error with the reason when the file cannot be written.
void SaveYearPdf(const QString& fileName, const TPrintedYear& year);
// Throws std::runtime_error when the printer does not take the page.
void PrintYear(QPrinter& printer, const TPrintedYear& year);
