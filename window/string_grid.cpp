/*
 * Fills a table with items of its own and edits them through a delegate that reports the typing.
 * The constructor puts a TCell in each place, and Cell and SetCell rely on that. While an editor
 * is open its text is ahead of the cell's: SetEditText tells of each keystroke, and the cell
 * changes only when the editor's data is committed. Whether editing is on is kept nowhere but in
 * the view's edit triggers.
 */
#include "string_grid.hpp"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// The accessible name is made when asked for, so it always has the current text
// and headers, and the cell's own text is never touched.
class TCell : public QTableWidgetItem {
public:
    TCell() : QTableWidgetItem(UserType) {}

    // The cast holds because only the TStringGrid constructor makes these cells; an item not yet
    // in a table has no grid and falls back to the base. text() comes back here with the display
    // role, so it does not recurse.
    QVariant data(int role) const override {
        const auto* grid = static_cast<const TStringGrid*>(tableWidget());
        if (role != Qt::AccessibleTextRole || !grid) return QTableWidgetItem::data(role);
        return grid->CellPlace(column(), row()) + QStringLiteral(": ") + text();
    }
};

class TCellDelegate : public QStyledItemDelegate {
public:
    explicit TCellDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), Grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setFont(Grid->font());
        editor->setAccessibleName(Grid->CellPlace(index.column(), index.row()));
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // A borderless box in the grid's colours; text selected in it is marked as
            // in any other text box, not in the colours of the grid's selected cells.
            line->setFrame(false);
            QPalette palette = line->palette();
            const QPalette standard = QApplication::palette(line);
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
                    palette.setColor(group, role, standard.color(group, role));
            line->setPalette(palette);
            const int column = index.column(), row = index.row();
            // textEdited, unlike textChanged, stays silent when the program fills the editor. The
            // place is copied as two numbers because a model index is not to be kept beyond the
            // call.
            QObject::connect(line, &QLineEdit::textEdited, Grid,
                             [grid = Grid, column, row](const QString& text) { emit grid->SetEditText(column, row, text); });
        }
        return editor;
    }

private:
    TStringGrid* Grid;
};

constexpr QAbstractItemView::EditTriggers EditingTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
    QAbstractItemView::AnyKeyPressed;

} // namespace

TStringGrid::TStringGrid(int columns, int rows, QWidget* parent) : QTableWidget(rows, columns, parent) {
    setItemDelegate(new TCellDelegate(this));
    // item() gives null for a place without an item, and Cell and SetCell use its result
    // unchecked, so no place may stay empty.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) setItem(row, column, new TCell);

    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        // Lets sections be narrower or lower than the style's own minimum, which would otherwise
        // hold small sizes back.
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone); // a long text is cut at the cell's edge
    SetEditing(false);
}

QString TStringGrid::Cell(int column, int row) const { return item(row, column)->text(); }

void TStringGrid::SetCell(int column, int row, const QString& text) { item(row, column)->setText(text); }

QString TStringGrid::CellPlace(int column, int row) const {
    return model()->headerData(column, Qt::Horizontal).toString() + QLatin1Char(' ') +
           model()->headerData(row, Qt::Vertical).toString();
}

void TStringGrid::SetEditing(bool on) {
    // Changing the triggers does not close an editor that is already open, so its text is
    // committed first; otherwise the user could go on typing with editing off.
    if (!on) CommitEditor();
    setEditTriggers(on ? EditingTriggers : QAbstractItemView::NoEditTriggers);
}

bool TStringGrid::Editing() const { return editTriggers() != QAbstractItemView::NoEditTriggers; }

void TStringGrid::CommitEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Closing alone would drop the typed text, so it is committed first. NoHint asks for no
        // move to another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
