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
inline const QColor Gray(128, 128, 128);
inline const QColor Maroon(128, 0, 0);
inline const QColor Navy(0, 0, 128);
inline const QColor Silver(192, 192, 192);
inline const QColor White(255, 255, 255);
// A lesson changed for one day: apart from the olive lessons, as bright on the black.
inline const QColor ChangedLesson(0, 192, 192);

// The buttons' frame: a gradient from light at the top to dark at the bottom.
inline const QColor FrameTop(208, 208, 208);
inline const QColor FrameBottom(64, 64, 64);
// The light edge under an engraved caption.
inline const QColor EngraveLight(96, 96, 96);
// Lines on the printed page.
inline const QColor PrintLine(150, 150, 150);

// The families the window was laid out for, then the look-alikes Debian has.
inline const QStringList ComicSans{"Comic Sans MS", "Comic Neue"};
inline const QStringList Arial{"Arial", "Liberation Sans"};
inline const QStringList SansSerif{"MS Sans Serif", "Liberation Sans"};
// For the marker's arrow, which the Symbol font drew on Windows.
inline const QStringList Symbols{"DejaVu Sans"};

// Sizes are pixel heights, as the layout gives them.
QFont MakeFont(const QStringList& families, int pixelSize, bool bold);
// A black background with text of the given colour.
void SetColours(QWidget* widget, const QColor& text);
