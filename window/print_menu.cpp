/*
 * Runs the print dialog and the file dialog for a page the caller has filled in, and passes the
 * page on for output once the user accepts. Cancelling does nothing and is no error; failures of
 * the output pass through to the caller as exceptions.
 */
#include "print_menu.hpp"

#include "cp1250.hpp"
#include "print_page.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace {

// A title "A/B" suggests "A-B.pdf", since a slash would split the name into folders.
QString SuggestedPdfName(const QString& title) {
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    if (name.trimmed().isEmpty()) name = QStringLiteral("Pelvanto");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

void PrintTimetable(QWidget* owner, const TPrintedPage& page, const QString& pdfItemCaption) {
    // Asked before the dialog opens, so that the message can point to the PDF item, which needs no
    // printer.
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw std::runtime_error(FillIn(TextOrBuiltIn(TText::NoPrinter), {pdfItemCaption}).toLocal8Bit().toStdString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(page.Title);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() == QDialog::Accepted) PrintPage(printer, page);
}

void SaveTimetablePdf(QWidget* owner, const TPrintedPage& page, const QString& itemCaption) {
    // A caption "Save..." titles the dialog "Save".
    QString caption = itemCaption;
    while (caption.endsWith(QLatin1Char('.'))) caption.chop(1);
    const QString suggested = SuggestedPdfName(page.Title);
    QFileDialog dialog(owner, caption, QFileInfo(suggested).path(), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    if (dialog.exec() == QDialog::Accepted) SavePagePdf(dialog.selectedFiles().value(0), page);
}
