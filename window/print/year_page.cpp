#include "year_page.hpp"

#include "cp1250.hpp"
#include "looks.hpp"
#include "page_output.hpp"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

namespace {

// Left-aligned from x with its baseline at y, smaller when wider than room, but not below
// two thirds of its size: a break's name thousands of characters long ends in "…" rather
// than shrink its week's row past reading.
void DrawFitted(QPainter& painter, double x, double y, double room, const QString& text, const QFont& font) {
    double width = 0;
    QFont fitted = FittedFont(font, painter.device(), room, text, width);
    fitted.setPixelSize(std::max(fitted.pixelSize(), std::max(1, font.pixelSize() * 2 / 3)));
    painter.setFont(fitted);
    painter.drawText(QPointF(x, y), QFontMetricsF(fitted, painter.device()).elidedText(text, Qt::ElideRight, room));
}

} // namespace

bool PaintYearPage(QPaintDevice& device, const TPrintedYear& year) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF whole(0, 0, device.width(), device.height());
    painter.fillRect(whole, White);
    const double margin = std::min(whole.width(), whole.height()) * 0.03;
    const QRectF area = whole.adjusted(margin, margin, -margin, -margin);
    const double topLine = area.height() * 0.05;
    // A row for the column heads and one for each week; rows no higher than a line of
    // text needs, so that a short year is not spread over the page.
    const double rows = static_cast<double>(year.Rows.size() + 1);
    const double rowHeight = std::min((area.height() - topLine * 1.5) / rows, area.height() / 30);

    const QFont titleFont = PageFont(topLine * 0.55, true);
    const QFont dateFont = PageFont(topLine * 0.38, false);
    const double titleBaseline = Baseline(titleFont, &device, area.top(), topLine);
    painter.setPen(Black);
    DrawFitted(painter, area.left(), titleBaseline, area.width() * 0.75, year.Heading, titleFont);
    const QString date = year.Date.toString(Qt::ISODate);
    painter.setFont(dateFont);
    painter.drawText(QPointF(area.right() - QFontMetricsF(dateFont, &device).horizontalAdvance(date), titleBaseline),
                     date);

    // Monday's date, the week number and the letter take what they need; the breaks and
    // the make-up days the rest.
    const double widths[] = {area.width() * 0.15, area.width() * 0.07, area.width() * 0.07, area.width() * 0.45,
                             area.width() * 0.26};
    const double padding = rowHeight * 0.25;
    const double top = area.top() + topLine * 1.5;
    const QFont headFont = PageFont(rowHeight * 0.55, true);
    const QFont rowFont = PageFont(rowHeight * 0.55, false);
    auto drawRow = [&](int index, const QStringList& cells, const QFont& font) {
        const double rowTop = top + rowHeight * index;
        double x = area.left();
        for (int c = 0; c < 5; ++c) {
            DrawFitted(painter, x + padding, Baseline(font, &device, rowTop, rowHeight), widths[c] - 2 * padding,
                       cells.value(c), font);
            x += widths[c];
        }
    };
    drawRow(0, year.Columns, headFont);
    for (int i = 0; i < year.Rows.size(); ++i) {
        const TPrintedYear::TRow& row = year.Rows[i];
        drawRow(i + 1, {row.Monday, row.Week, row.Letter, row.Breaks, row.MakeUps}, rowFont);
    }
    QPen pen(PrintLine);
    pen.setWidthF(std::max(1.0, rowHeight * 0.03));
    painter.setPen(pen);
    const double bottom = top + rowHeight * rows;
    for (int r = 0; r <= year.Rows.size() + 1; ++r)
        painter.drawLine(QPointF(area.left(), top + rowHeight * r), QPointF(area.right(), top + rowHeight * r));
    double x = area.left();
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    for (double w : widths) {
        x += w;
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    return painter.end();
}

void SaveYearPdf(const QString& fileName, const TPrintedYear& year) {
    SavePdf(fileName, year.Heading, QPageLayout::Portrait,
                [&year](QPaintDevice& device) { return PaintYearPage(device, year); });
}

void PrintYear(QPrinter& printer, const TPrintedYear& year) {
    PrintOn(printer, [&year](QPaintDevice& device) { return PaintYearPage(device, year); });
}
