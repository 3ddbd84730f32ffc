// The grid's cells, drawn exactly as Qt's standard item painting draws them, for the
// cells that hold nothing but text: Qt lays out every cell's text as a paragraph, which
// costs more at start-up than all the rest of the grid.
#pragma once

#include <QString>

class QPainter;
class QStyleOptionViewItem;

// Draws the text in the cell's font and colour, on the selection's colour when the cell
// is selected, cut at the cell's edge. Draws nothing and returns false for a cell that
// needs more: the focused cell's frame, an open editor, wrapped text, a see-through
// selection colour, or characters that the cell's font lacks; Qt's painting then draws it.
bool PaintPlainCell(QPainter* painter, const QStyleOptionViewItem& option, const QString& text);
