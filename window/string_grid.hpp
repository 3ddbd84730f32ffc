// A grid of plain text cells without headers, editable only while editing is on.
// Its rows and columns can be moved: by dragging their handles (controls beside the
// grid that stand for a row or a column) and with Ctrl+Shift and the arrow keys.
#pragma once

#include <QHash>
#include <QTableWidget>

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TStringGrid(int columns, int rows, QWidget* parent = nullptr);

    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    // Where a cell sits, from its column and row headers (hidden, but read out to
    // screen readers): "Kedd 3". A cell is announced as "Kedd 3: Matematika".
    QString CellPlace(int column, int row) const;

    void SetEditing(bool on);
    bool Editing() const;
    // Puts the text of an open cell editor into its cell and closes the editor.
    void CommitEditor();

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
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
    void LeaveGrid(bool forward);

    QHash<QObject*, std::pair<Qt::Orientation, int>> Handles;
    TDrag Drag;
    QWidget* DropMark;
};
