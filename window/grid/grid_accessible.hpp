// The grid as screen readers see it: a table of its cells alone, numbered row by row,
// each cell named by its place and text. Qt's own table offers the hidden headers as
// cells too, so that a reader counting by rows and columns lands on the wrong cell or on
// none (and Qt warns of an invalid index); it gives every cell a "Toggle" action that
// selects it, and leaves the current cell "focused" after the focus has gone elsewhere.
#pragma once

class TStringGrid;

// Gives every TStringGrid, and its viewport, this table; installed once.
void InstallGridAccessible();
// The number of a cell among the table's children.
int AccessibleCellIndex(const TStringGrid& grid, int column, int row);
