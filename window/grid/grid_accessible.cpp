/*
 * Presents a TStringGrid to assistive tools through Qt's QAccessible interfaces. Once
 * InstallGridAccessible has run, Qt asks GridFactory and gets a TGridAccessible for a grid or its
 * viewport; that table makes a TCellAccessible when a cell is first asked for and keeps its
 * registered id. A cell stores just its grid, column and row, and reads text, place and state from
 * the live grid at every question. Both sides depend on one numbering: AccessibleCellIndex makes a
 * child number and child() takes it apart again.
 */
#include "grid_accessible.hpp"

#include "string_grid.hpp"

#include <QAccessibleWidget>
#include <QPointer>
#include <utility>

namespace {

// Qt's view functions that the grid keeps out of reach of the program's own code.
const QAbstractItemView& View(const TStringGrid& grid) { return grid; }
// Takes the column first, as the grid does, while the model wants the row first; the swap is made
// here.
QModelIndex IndexOf(const TStringGrid& grid, int column, int row) { return View(grid).model()->index(row, column); }

// One cell, known by its position rather than by a model index. The grid can be destroyed while a
// reader still holds the cell, so what needs the grid tests the pointer first.
class TCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TCellAccessible(TStringGrid* grid, int column, int row) : Grid(grid), Column(column), Row(row) {}

    const TStringGrid* GridOf() const { return Grid; }

    bool isValid() const override { return Grid; }
    // A cell has no QObject of its own; Qt finds it by the id it was registered under.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Grid ? Grid->window()->windowHandle() : nullptr; }
    // For a viewport's cell too this leads to the interface of the grid itself.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Grid.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override {
        // The name carries everything; a request for a value or description gets an empty string.
        if (!Grid || type != QAccessible::Name) return {};
        return IndexOf(*Grid, Column, Row).data(Qt::AccessibleTextRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!Grid) return {};
        // CellRect counts from the viewport's corner, screen readers from the screen's, so the
        // corner is mapped and the size kept.
        const QRect cell = Grid->CellRect(Column, Row);
        return QRect(Grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!Grid) return state;
        state.focusable = state.selectable = true;
        state.selected = isSelected();
        // Both conditions are needed: the current cell remains current after the focus has left
        // the grid.
        state.focused = Grid->hasFocus() && Grid->CurrentCell() == TGridCell{Column, Row};
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast picks the table cell base: with two bases, a plain this turned into void* would
        // point at the wrong one.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return Grid && Grid->selectionModel()->isSelected(IndexOf(*Grid, Column, Row)); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; } // named in the cell
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Column; }
    int rowIndex() const override { return Row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<TStringGrid> Grid;
    int Column;
    int Row;
};

// The table. Its cells are made lazily, so a large grid costs nothing until a reader walks through
// it.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TGridAccessible(TStringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table), Grid(grid) {}
    ~TGridAccessible() override {
        // The cells were registered without a QObject whose end would remove them, so the table
        // deletes them by id.
        for (QAccessible::Id id : std::as_const(Cells)) QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return Grid->rowCount() * Grid->columnCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // A cell asked for again must be the same object, since readers compare and remember its
        // id.
        if (const auto id = Cells.constFind(index); id != Cells.cend()) return QAccessible::accessibleInterface(*id);
        // Undoes AccessibleCellIndex: with 7 columns, child 23 is column 23 % 7 = 2, row 23 / 7 =
        // 3.
        auto* cell = new TCellAccessible(Grid, index % Grid->columnCount(), index / Grid->columnCount());
        // Registering hands the cell to Qt's cache; the id kept here is what finds and deletes it
        // later.
        Cells.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const TCellAccessible*>(child);
        // Compares grids, not tables: the grid and its viewport may each have a table, and a cell
        // of either has the same number in both. A null or foreign interface gives -1.
        return cell && cell->GridOf() == Grid ? AccessibleCellIndex(*Grid, cell->columnIndex(), cell->rowIndex()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = Grid->viewport()->mapFromGlobal(QPoint(x, y));
        // Beside the cells rowAt or columnAt gives -1, which cellAt turns into null.
        return cellAt(Grid->rowAt(at.y()), Grid->columnAt(at.x()));
    }
    // The current cell while the grid itself has the focus; an open editor otherwise.
    QAccessibleInterface* focusChild() const override {
        const TGridCell current = Grid->CurrentCell();
        // With no current cell the column is negative, and the widget's own answer is used.
        if (Grid->hasFocus() && current.Column >= 0) return cellAt(current.Row, current.Column);
        return QAccessibleWidget::focusChild();
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // The column needs its own check: with 7 columns, row 0 and column 7 would otherwise name
        // the first cell of row 1.
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
        return child(AccessibleCellIndex(*Grid, column, row));
    }
    int selectedCellCount() const override { return int(Grid->selectionModel()->selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : Grid->selectionModel()->selectedIndexes())
            cells << cellAt(index.row(), index.column());
        return cells;
    }
    QString columnDescription(int column) const override {
        return View(*Grid).model()->headerData(column, Qt::Horizontal).toString();
    }
    QString rowDescription(int row) const override {
        return View(*Grid).model()->headerData(row, Qt::Vertical).toString();
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return Grid->columnCount(); }
    int rowCount() const override { return Grid->rowCount(); }
    QList<int> selectedColumns() const override {
        QList<int> columns;
        // Qt lists a column here when all its rows are selected; one selected cell in it is not
        // enough.
        for (const QModelIndex& index : Grid->selectionModel()->selectedColumns()) columns << index.column();
        return columns;
    }
    QList<int> selectedRows() const override {
        QList<int> rows;
        for (const QModelIndex& index : Grid->selectionModel()->selectedRows()) rows << index.row();
        return rows;
    }
    bool isColumnSelected(int column) const override { return Grid->selectionModel()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return Grid->selectionModel()->isRowSelected(row); }
    // The user selects with the keyboard and the mouse.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {} // the grid's cells never change in number

private:
    TStringGrid* Grid;
    // By child number. Mutable because child() is const yet fills it; the numbers stay true only
    // while the column count does.
    mutable QHash<int, QAccessible::Id> Cells;
};

// Qt offers the object's class name and then those of its base classes, so a class derived from
// TStringGrid arrives here under that name too.
QAccessibleInterface* GridFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("TStringGrid")) return new TGridAccessible(static_cast<TStringGrid*>(object));
    // The viewport stands for its grid, as in Qt's item views: the cell editor lies in it.
    auto* grid = qobject_cast<TStringGrid*>(object->parent());
    // Many widgets come by as "QWidget"; only the one that is its parent grid's viewport is taken.
    if (className == QLatin1String("QWidget") && grid && object == grid->viewport()) return new TGridAccessible(grid);
    // Null lets Qt go on to other factories and base classes.
    return nullptr;
}

} // namespace

void InstallGridAccessible() {
    // The static's initializer runs once, so repeated calls do not install the factory again.
    static const bool installed = (QAccessible::installFactory(GridFactory), true);
    (void)installed;
}

// Row by row from 0: with 7 columns, column 2 of row 3 is 3 * 7 + 2 = 23. child() must be changed
// along with this.
int AccessibleCellIndex(const TStringGrid& grid, int column, int row) { return row * grid.columnCount() + column; }
