// A grid of plain text cells without headers, editable only while editing is on.
// Its rows and columns can be moved: by dragging their handles (controls beside the
// grid that stand for a row or a column) and with Ctrl+Shift and the arrow keys.
// Blocks of cells go to and come from the clipboard as a spreadsheet's are; while
// editing is on, a pasted text is held as the data file will store it and a typed one
// is no longer than the file keeps. A text wider than its cell is its tool tip.
// Cells are named by column, then row, everywhere.
#pragma once

#include <QAccessible>
#include <QColor>
#include <QHash>
#include <QPersistentModelIndex>
#include <QTableWidget>

// What a cell shows in the place of its own text, which stays underneath: moving rows
// and columns moves the texts, and the overlays stay where they are.
struct TCellOverlay {
    QString Text;
    QColor Colour;
    bool StruckOut = false;
    QString Note; // its tool tip, and read out after the text
};

struct TGridCell {
    int Column = -1;
    int Row = -1;
    bool operator==(const TGridCell&) const = default;
};

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TStringGrid(int columns, int rows, QWidget* parent = nullptr);

    // The cell's own text, whatever an overlay shows.
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    void SetOverlay(int column, int row, const TCellOverlay& overlay);
    void ClearOverlays();
    bool HasOverlays() const;
    // What the cell shows: its overlay's text, else its own.
    QString ShownText(int column, int row) const;
    // The cell that has the keyboard; {-1, -1} when none.
    TGridCell CurrentCell() const;
    // The current cell, or the one put aside while another control (a menu, a dialog)
    // has the focus; {-1, -1} when none.
    TGridCell KeyboardCell() const;
    void SetCurrentCell(int column, int row);
    // The keyboard's cell for now, or for when the grid next gets the focus; nothing is
    // selected.
    void StartAt(int column, int row);
    // The cells of the rectangle between two corners become the selection; the current
    // cell stays where it is.
    void SelectCells(TGridCell corner, TGridCell otherCorner);
    QRect CellRect(int column, int row) const;      // in the viewport
    QWidget* CellEditor(int column, int row) const; // null when the cell's editor is closed
    // Where a cell sits, from its column and row headers (hidden, but read out to
    // screen readers): "Kedd 3". A cell is announced as "Kedd 3: Matematika".
    QString CellPlace(int column, int row) const;

    void SetEditing(bool on);
    bool Editing() const;
    // Puts the text of an open cell editor into its cell and closes the editor.
    void CommitEditor();
    // The focus goes on to the next (previous) control; an open editor's text stays.
    void LeaveGrid(bool forward);

    // The selected block (or the current cell) as tab-separated lines and as an HTML table.
    void CopyCells() const;
    // While editing is on: the clipboard's text into the cells, from the selection's
    // top left cell right and down; a single text fills every selected cell.
    void PasteCells();
    // While editing is on: the selected cells become empty.
    void ClearCells();
    // Tells, once the event loop runs, of the cells (by CellPlace) where a character
    // Windows-1250 lacks became "?"; nothing for none.
    void ReportLostCharacters(const QStringList& places);

    // Pressing on the handle and dragging it onto another row's (column's) place
    // moves this row's (column's) cells there. The handle itself stays where it is.
    void AddRowHandle(QWidget* handle, int row);
    void AddColumnHandle(QWidget* handle, int column);
    // The cells of one row (column) go to another place; those between shift by one.
    void MoveRow(int from, int to);
    void MoveColumn(int from, int to);

signals:
    // The user changed the text in a cell editor (each keystroke), never the program.
    void SetEditText(int column, int row, const QString& text);
    // The user replaced the texts of cells at once: a paste, a clear or a cut. Counted
    // are the pasted texts that were cut to the stored length and those that fell
    // outside the grid.
    void CellsReplaced(int cutTexts, int droppedTexts);
    // Cell texts may have changed by the user's hand: an editor's text went into its
    // cell, a row or column moved, or cells were replaced.
    void CellsChanged();
    // Typed or pasted characters that the data file cannot keep became "?" in these cells.
    void CharactersLost(const QStringList& places);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    // Qt's own cell functions and signals name the row first; kept out of reach, so
    // that no caller mixes the two orders.
    using QTableWidget::cellActivated;
    using QTableWidget::cellChanged;
    using QTableWidget::cellClicked;
    using QTableWidget::cellDoubleClicked;
    using QTableWidget::cellEntered;
    using QTableWidget::cellPressed;
    using QTableWidget::cellWidget;
    using QTableWidget::columnSpan;
    using QTableWidget::currentCellChanged;
    using QTableWidget::currentColumn;
    using QTableWidget::currentRow;
    using QTableWidget::item;
    using QTableWidget::model;
    using QTableWidget::removeCellWidget;
    using QTableWidget::rowSpan;
    using QTableWidget::selectedRanges;
    using QTableWidget::setCellWidget;
    using QTableWidget::setCurrentCell;
    using QTableWidget::setItem;
    using QTableWidget::setRangeSelected;
    using QTableWidget::setSpan;
    using QTableWidget::takeItem;

    struct TDrag {
        Qt::Orientation Along = Qt::Vertical; // Vertical: a row is dragged
        int From = -1;
        QPoint Start;
        bool Moving = false;
    };
    void Move(Qt::Orientation along, int from, int to);
    void AnnounceCell(int column, int row);
    int DropPlace(Qt::Orientation along, const QPoint& global) const;
    void ShowDropMark(Qt::Orientation along, int from, int to);
    bool AtEnd(bool forward) const;
    bool HasFocusWithin() const;
    void FocusChanged(QWidget* now);
    void Announce(QAccessible::Event type, const QModelIndex& index);
    // The selected rectangle, or the current cell alone; empty when there is neither.
    QRect SelectedBlock() const; // x: columns, y: rows
    void ReplaceCells(int cutTexts, int droppedTexts);

    QHash<QObject*, std::pair<Qt::Orientation, int>> Handles;
    // The current cell while the focus is elsewhere: a screen reader would take a current
    // cell for the focused one.
    QPersistentModelIndex Parked;
    TDrag Drag;
    QWidget* DropMark;
};
