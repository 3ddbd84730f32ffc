// The pop-up menu's print and save-as-PDF items: their dialogs, then the printed page.
#pragma once

#include <QString>

class QWidget;
struct TPrintedPage;
struct TPrintedYear;

// Throws std::runtime_error when no printer is set up (naming the PDF item instead, by
// its caption) or when the printer does not take the page.
void PrintTimetable(QWidget* owner, const TPrintedPage& page, const QString& pdfItemCaption);
// Asks for a file name, suggesting "<program title>.pdf" in the user's documents folder,
// and saves the page there. The dialog's title is the item's caption without its dots.
void SaveTimetablePdf(QWidget* owner, const TPrintedPage& page, const QString& itemCaption);
// The same for the school year's page (A4 portrait).
void PrintSchoolYear(QWidget* owner, const TPrintedYear& year, const QString& pdfItemCaption);
void SaveSchoolYearPdf(QWidget* owner, const TPrintedYear& year, const QString& itemCaption);
