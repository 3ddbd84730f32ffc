/*
 * Fits text to a paint device and sends a painted page to a PDF file or a printer. The caller
 * passes a function that paints the page and returns false if the device refused it; SavePdf and
 * PrintOn turn that, or a later failure, into an exception through FailPrinting. Fonts are
 * measured against the device itself, as its resolution differs from the screen's.
 */
#include "page_output.hpp"

#include "cp1250.hpp"
#include "looks.hpp"
#include "safe_file.hpp"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

// The message travels as local 8-bit bytes, so whoever catches it must decode it the same way.
void FailPrinting(TText text, const QStringList& args) {
    throw std::runtime_error(FillIn(TextOrBuiltIn(text), args).toLocal8Bit().toStdString());
}

// Fractions are cut off, and the floor of 1 keeps out sizes that Qt refuses.
QFont PageFont(double pixelSize, bool bold) { return MakeFont(Arial, std::max(1, int(pixelSize)), bold); }

QFont FittedFont(QFont font, QPaintDevice* device, double room, const QString& text, double& width) {
    width = QFontMetricsF(font, device).horizontalAdvance(text);
    if (width > room) {
        // Widths scale only roughly with size, so the proportion gives a first guess and the loop
        // steps down from it: size 40, width 500 and room 300 give 24, then 23 if 24 is still too
        // wide. At size 1 it stops, even if the text does not fit.
        int size = std::max(1, int(font.pixelSize() * room / width));
        font.setPixelSize(size);
        while ((width = QFontMetricsF(font, device).horizontalAdvance(text)) > room && size > 1)
            font.setPixelSize(--size);
    }
    return font;
}

double Baseline(const QFont& font, QPaintDevice* device, double top, double height) {
    const QFontMetricsF metrics(font, device);
    // With top 0, height 100, ascent 40 and descent 10 the baseline is 65, so the line fills 25 to
    // 75.
    return top + (height + metrics.ascent() - metrics.descent()) / 2;
}

void SavePdf(const QString& fileName, const QString& title, QPageLayout::Orientation orientation,
                 const TPaintPage& paint) {
    // The page is finished in memory first, so a failed painting leaves an existing file as it
    // was.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    const QString shownName = QDir::toNativeSeparators(fileName);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Pelvanto"));
        writer.setResolution(300);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        if (!paint(writer)) FailPrinting(TText::CannotSave, {shownName, TextOrBuiltIn(TText::UnknownError)});
    }
    try {
        SafeReplaceFile(QFile::encodeName(fileName).toStdString(),
                        std::string_view(pdf.data().constData(), static_cast<std::size_t>(pdf.data().size())));
    } catch (const EFileError& e) {
        const TWording told = SaveFailure(e, {});
        FailPrinting(told.Text,
                     {shownName, told.Args.size() > 1 ? QString::fromLocal8Bit(told.Args[1].c_str()) : QString()});
    }
}

void PrintOn(QPrinter& printer, const TPaintPage& paint) {
    if (paint(printer) && printer.printerState() != QPrinter::Error) return;
    const QString target =
        printer.outputFileName().isEmpty() ? printer.printerName() : QDir::toNativeSeparators(printer.outputFileName());
    FailPrinting(TText::CannotPrint, {target});
}
