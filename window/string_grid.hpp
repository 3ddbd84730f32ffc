// A grid of plain text cells without headers, editable only while editing is on.
#pragma once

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

signals:
    // The user changed the text in a cell editor (each keystroke), never the program.
    void SetEditText(int column, int row, const QString& text);
};
