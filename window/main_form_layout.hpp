// The window's measures, shared by its layout and what it shows.
#pragma once

#include <QLabel>
#include <QSize>
#include <QString>

constexpr int ColumnPitch = 130; // 129 pixels of cell and one of grid line
constexpr int RowPitch = 25;
constexpr int MarkerLeft = 80;      // under the middle of Monday's column
inline const QSize FormSize(681, 321); // the client area of a 697 x 355 window

// Labels size themselves to their caption, as they did on Windows.
inline void SetCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    label->adjustSize();
}

// The week button's caption starts with the other week's letter in quotes.
inline QString WeekPrefix(char week) { return QStringLiteral("\"%1\" ").arg(QLatin1Char(week)); }
