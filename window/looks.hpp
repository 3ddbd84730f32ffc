// The window's colours and fonts, shared with the benchmark's text floor so that the
// two draw the same.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

class QWidget;

inline const QColor Black(0, 0, 0);
inline const QColor Olive(128, 128, 0);
inline const QColor Green(0, 128, 0);
inline const QColor Silver(192, 192, 192);

// The families the window was laid out for, then the look-alikes Debian has.
inline const QStringList ComicSans{"Comic Sans MS", "Comic Neue"};
inline const QStringList Arial{"Arial", "Liberation Sans"};
inline const QStringList SansSerif{"MS Sans Serif", "Liberation Sans"};

// Sizes are pixel heights, as the layout gives them.
QFont MakeFont(const QStringList& families, int pixelSize, bool bold);
// A black background with text of the given colour.
void SetColours(QWidget* widget, const QColor& text);
