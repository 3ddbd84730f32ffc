/*
 * Draws the timetable of weeks A and B on one page and sends it to a PDF or a printer.
 * PaintTimetablePage divides the device's area into a top line and two blocks, PaintWeek draws a
 * block's heading and grid, and DrawFitted places the text of a cell. Sizes are worked out from
 * the device's width and height, so the same painting serves both outputs at any resolution.
 */
#include "print_page.hpp"

#include "cp1250.hpp"
#include "looks.hpp"
#include "page_output.hpp"
#include "timetable.hpp"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

namespace {

// Draws text centred on x with its baseline at y, in the given font or, when it is
// wider than room, in the largest smaller size that fits: a lesson on paper is never cut.
void DrawFitted(QPainter& painter, double x, double y, double room, const QString& text, const QFont& font) {
    double width = 0;
    // FittedFont also sets width for the size it chose, so it must run before the text is placed:
    // with x 200 and width 60 the text starts at 170.
    painter.setFont(FittedFont(font, painter.device(), room, text, width));
    painter.drawText(QPointF(x - width / 2, y), text);
}

// One week: its heading, then a grid of day names over five columns and lesson
// numbers beside seven rows.
void PaintWeek(QPainter& painter, const TPrintedPage& page, char week, const QRectF& area, double headingHeight,
               double rowHeight) {
    QPaintDevice* device = painter.device();
    QString heading = QString(QLatin1Char(week)) + QLatin1Char(' ') + page.WeekWord;
    // Only the block of the current week has the parity word after its heading.
    if (week == page.CurrentWeek && !page.ParityWord.isEmpty()) heading += QStringLiteral(" \u2013 ") + page.ParityWord;
    const QFont headingFont = PageFont(headingHeight * 0.62, true);
    painter.setPen(Black);
    painter.setFont(headingFont);
    painter.drawText(QPointF(area.left(), Baseline(headingFont, device, area.top(), headingHeight)), heading);

    const double top = area.top() + headingHeight;
    // Times, when there are any, stand in a smaller font beside the lesson numbers.
    const bool timed = std::any_of(page.Times.begin(), page.Times.end(), [](const QString& t) { return !t.isEmpty(); });
    const QFont timeFont = PageFont(rowHeight * 0.4, false);
    // The room is measured from a sample time span plus some air. With no times at all it is 0,
    // and the day columns take up the space.
    const double timeWidth =
        timed ? QFontMetricsF(timeFont, device).horizontalAdvance(QStringLiteral("00:00\u201300:00")) + rowHeight * 0.3
              : 0;
    const double numberWidth = rowHeight * 1.2 + timeWidth;
    // With rows 100 high, no times and an area 1120 wide, the number column takes 120 and each day
    // 200. The first day's middle is then 220 from the left, and its text has 170 of room, 15
    // being kept free on both sides.
    const double columnWidth = (area.width() - numberWidth) / DaysPerWeek;
    const double padding = rowHeight * 0.15;
    const QFont dayFont = PageFont(rowHeight * 0.55, true);
    const QFont lessonFont = PageFont(rowHeight * 0.55, false);
    auto columnMiddle = [&](int day) { return area.left() + numberWidth + columnWidth * (day + 0.5); };

    const double dayBaseline = Baseline(dayFont, device, top, rowHeight);
    for (int day = 0; day < DaysPerWeek; ++day)
        DrawFitted(painter, columnMiddle(day), dayBaseline, columnWidth - 2 * padding, page.DayNames.value(day),
                   dayFont);
    const QStringList& lessons = page.Lessons[week == 'A' ? 0 : 1];
    for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
        // Row 0 holds the day names, so the first lesson starts one row lower.
        const double rowTop = top + rowHeight * (lesson + 1);
        const double baseline = Baseline(lessonFont, device, rowTop, rowHeight);
        // The first column has two parts, the number and then the time. With rows 100 high and
        // timeWidth 250 it is 370 wide: the number is centred at 60 and the time at 245.
        const double numberMiddle = area.left() + (numberWidth - timeWidth) / 2;
        DrawFitted(painter, numberMiddle, Baseline(dayFont, device, rowTop, rowHeight), numberWidth - timeWidth,
                   QString::number(lesson + 1), dayFont);
        if (timed)
            DrawFitted(painter, area.left() + numberWidth - timeWidth / 2,
                       Baseline(timeFont, device, rowTop, rowHeight), timeWidth, page.Times.value(lesson), timeFont);
        // The list runs day by day, seven lessons to a day: the third lesson of the third day is
        // at 2 * 7 + 2 = 16. A list that is too short gives empty cells.
        for (int day = 0; day < DaysPerWeek; ++day)
            DrawFitted(painter, columnMiddle(day), baseline, columnWidth - 2 * padding,
                       lessons.value(day * LessonsPerDay + lesson), lessonFont);
    }

    // The pen also colours text, so it changes to the line colour only after the last cell is
    // written. The width never falls below one pixel.
    QPen pen(PrintLine);
    pen.setWidthF(std::max(1.0, rowHeight * 0.03));
    painter.setPen(pen);
    const double bottom = top + rowHeight * (LessonsPerDay + 1);
    // Eight rows need nine lines, hence the "<=".
    for (int row = 0; row <= LessonsPerDay + 1; ++row) {
        const double y = top + rowHeight * row;
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    painter.drawLine(QPointF(area.left(), top), QPointF(area.left(), bottom));
    // The line for day 0 parts the number column from the first day, and the last one falls on the
    // area's right edge.
    for (int day = 0; day <= DaysPerWeek; ++day) {
        const double x = area.left() + numberWidth + columnWidth * day;
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
}

} // namespace

bool PaintTimetablePage(QPaintDevice& device, const TPrintedPage& page) {
    QPainter painter;
    // A device that cannot be painted on is reported to the caller, which words the error.
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF whole(0, 0, device.width(), device.height());
    painter.fillRect(whole, White);

    // Heights in hundredths of the usable height: the top line, then each week's
    // heading and its eight rows (day names and seven lessons), with gaps between.
    const double margin = std::min(whole.width(), whole.height()) * 0.02;
    const QRectF area = whole.adjusted(margin, margin, -margin, -margin);
    const double unit = area.height() / 100;
    const double topLine = 6 * unit, gap = 2.5 * unit, heading = 6 * unit;
    // What the top line, gaps and headings leave is shared by the sixteen rows of both weeks. With
    // an area 1000 high that is (1000 - 60 - 75 - 120) / 16, about 46.6.
    const double rowHeight = (area.height() - topLine - 3 * gap - 2 * heading) / (2 * (LessonsPerDay + 1));

    const QFont titleFont = PageFont(topLine * 0.6, true);
    const QFont dateFont = PageFont(topLine * 0.42, false);
    const double titleBaseline = Baseline(titleFont, &device, area.top(), topLine);
    painter.setPen(Black);
    painter.setFont(titleFont);
    painter.drawText(QPointF(area.left(), titleBaseline), page.Title);
    const QString date = page.Date.toString(Qt::ISODate);
    painter.setFont(dateFont);
    // The date ends at the right edge and shares the title's baseline, so the two stand level
    // despite their different sizes.
    painter.drawText(QPointF(area.right() - QFontMetricsF(dateFont, &device).horizontalAdvance(date), titleBaseline),
                     date);
    QPen rule(PrintLine);
    rule.setWidthF(std::max(1.0, rowHeight * 0.03));
    painter.setPen(rule);
    painter.drawLine(QPointF(area.left(), area.top() + topLine), QPointF(area.right(), area.top() + topLine));

    const double weekHeight = heading + rowHeight * (LessonsPerDay + 1);
    for (char week : {'A', 'B'}) {
        // One gap stands above week A and two between the weeks, the three that rowHeight allows
        // for. In an area 1000 high, A runs from 85 to 517.5 and B from 567.5 to 1000, exactly the
        // bottom; a change to one of these sums needs the same change in the other.
        const double top = area.top() + topLine + gap + (week == 'A' ? 0 : weekHeight + 2 * gap);
        PaintWeek(painter, page, week, QRectF(area.left(), top, area.width(), weekHeight), heading, rowHeight);
    }
    // Ended by hand rather than by the destructor, so that a failure to finish the page reaches
    // the caller.
    return painter.end();
}

void SavePagePdf(const QString& fileName, const TPrintedPage& page) {
    SavePdf(fileName, page.Title, QPageLayout::Landscape,
                [&page](QPaintDevice& device) { return PaintTimetablePage(device, page); });
}

void PrintPage(QPrinter& printer, const TPrintedPage& page) {
    // PrintOn paints before it returns, so holding the page by reference is enough.
    PrintOn(printer, [&page](QPaintDevice& device) { return PaintTimetablePage(device, page); });
}
