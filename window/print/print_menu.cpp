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
#include <stdexcept>

void PrintTimetable(QWidget* owner, const TPrintedPage& page, const QString& pdfItemCaption) {
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw std::runtime_error(FillIn(TextOrBuiltIn(TText::NoPrinter), {pdfItemCaption}).toLocal8Bit().toStdString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(page.Title);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() == QDialog::Accepted) PrintPage(printer, page);
}

void SaveTimetablePdf(QWidget* owner, const TPrintedPage& page, const QString& itemCaption) {
    const QString suggested = SuggestedFile(page.Title, QStringLiteral("pdf"));
    QFileDialog dialog(owner, DialogTitle(itemCaption), QFileInfo(suggested).path(), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    if (dialog.exec() == QDialog::Accepted) SavePagePdf(dialog.selectedFiles().value(0), page);
}

void PrintSchoolYear(QWidget* owner, const TPrintedYear& year, const QString& pdfItemCaption) {
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw std::runtime_error(FillIn(TextOrBuiltIn(TText::NoPrinter), {pdfItemCaption}).toLocal8Bit().toStdString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(year.Heading);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() == QDialog::Accepted) PrintYear(printer, year);
}

void SaveSchoolYearPdf(QWidget* owner, const TPrintedYear& year, const QString& itemCaption) {
    const QString suggested = SuggestedFile(year.Heading, QStringLiteral("pdf"));
    QFileDialog dialog(owner, DialogTitle(itemCaption), QFileInfo(suggested).path(), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    if (dialog.exec() == QDialog::Accepted) SaveYearPdf(dialog.selectedFiles().value(0), year);
}
