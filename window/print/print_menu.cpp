/*
 * Runs the print and save dialogs for the timetable and the school year. The two helpers hold the
 * dialog steps, and the public functions give them the name, the caption and a callback that does
 * the output. The dialogs are modal and the callback runs before the helper returns, so the
 * lambdas may hold the page by reference. Cancelling a dialog does nothing.
 */
#include "print_menu.hpp"

#include "cp1250.hpp"
#include "dialog_names.hpp"
#include "print_page.hpp"
#include "year_page.hpp"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <functional>
#include <stdexcept>

namespace {

// Prints through the print dialog; with no printer at all, says to save a PDF instead.
void AskAndPrint(QWidget* owner, QPageLayout::Orientation orientation, const QString& name,
                 const QString& pdfItemCaption, const std::function<void(QPrinter&)>& print) {
    // Checked before the dialog opens, so the user is told of the PDF item instead of meeting an
    // empty choice of printers.
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw std::runtime_error(FillIn(TextOrBuiltIn(TText::NoPrinter), {pdfItemCaption}).toLocal8Bit().toStdString());
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog is made, so that it starts from this orientation; the dialog then
    // writes the user's choices into the same printer.
    printer.setPageOrientation(orientation);
    printer.setDocName(name);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() == QDialog::Accepted) print(printer);
}

// Asks for the PDF file, named after the page, and saves it there.
void AskAndSavePdf(QWidget* owner, const QString& name, const QString& itemCaption,
                   const std::function<void(const QString&)>& save) {
    const QString suggested = SuggestedFile(name, QStringLiteral("pdf"));
    QFileDialog dialog(owner, DialogTitle(itemCaption), QFileInfo(suggested).path(), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending, such as "week", is saved as "week.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    if (dialog.exec() == QDialog::Accepted) save(dialog.selectedFiles().value(0));
}

} // namespace

void PrintTimetable(QWidget* owner, const TPrintedPage& page, const QString& pdfItemCaption) {
    AskAndPrint(owner, QPageLayout::Landscape, page.Title, pdfItemCaption,
                [&page](QPrinter& printer) { PrintPage(printer, page); });
}

void SaveTimetablePdf(QWidget* owner, const TPrintedPage& page, const QString& itemCaption) {
    AskAndSavePdf(owner, page.Title, itemCaption, [&page](const QString& file) { SavePagePdf(file, page); });
}

// The print job is named by the page's heading, where the timetable uses its title.
void PrintSchoolYear(QWidget* owner, const TPrintedYear& year, const QString& pdfItemCaption) {
    AskAndPrint(owner, QPageLayout::Portrait, year.Heading, pdfItemCaption,
                [&year](QPrinter& printer) { PrintYear(printer, year); });
}

void SaveSchoolYearPdf(QWidget* owner, const TPrintedYear& year, const QString& itemCaption) {
    AskAndSavePdf(owner, year.Heading, itemCaption, [&year](const QString& file) { SaveYearPdf(file, year); });
}
