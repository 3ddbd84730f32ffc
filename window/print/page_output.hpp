// What the printed timetable and the printed school year share: fonts that fit, the
// failure worded in the language in use, and the way a page goes to a PDF or a printer.
#pragma once

#include "texts.hpp"

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

class QPaintDevice;
class QPainter;
class QPrinter;

// The text in the language in use; the system's reason goes in as it is.
[[noreturn]] void FailPrinting(TText text, const QStringList& args);

QFont PageFont(double pixelSize, bool bold);
// The font, or when the text is wider than room in it, the largest smaller size that
// fits: a lesson on paper is never cut. width is set to the text's width in it.
QFont FittedFont(QFont font, QPaintDevice* device, double room, const QString& text, double& width);
// The baseline that centres a line of the font vertically in a band from top to top + height.
double Baseline(const QFont& font, QPaintDevice* device, double top, double height);

using TPaintPage = std::function<bool(QPaintDevice&)>; // false: the device took no page
// An A4 page made in memory and saved as the timetable is, through a synced temporary
// file: Qt's own save file ignores a failed sync and takes FIFOs and devices for files.
// Throws std::runtime_error with the reason when the file cannot be written.
void SavePdf(const QString& fileName, const QString& title, QPageLayout::Orientation orientation,
                 const TPaintPage& paint);
// Throws std::runtime_error when the printer does not take the page.
void PrintOn(QPrinter& printer, const TPaintPage& paint);
