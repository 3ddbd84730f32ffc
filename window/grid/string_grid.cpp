#include "string_grid.hpp"

#include "grid_accessible.hpp"
#include "grid_clipboard.hpp"
#include "looks.hpp"
#include "plain_cell.hpp"
#include "plain_text.hpp"
#include "timetable.hpp"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The accessible name and the tool tip are made when asked for, so they always have the
// current text, headers and column width, and the cell's own text is never touched.
class TCell : public QTableWidgetItem {
public:
    TCell() : QTableWidgetItem(UserType) {}

    std::optional<TCellOverlay> Overlay;

    // The own text is the edit role's; the display role shows the overlay's.
    QString OwnText() const { return QTableWidgetItem::data(Qt::EditRole).toString(); }

    QVariant data(int role) const override {
        const auto* grid = static_cast<const TStringGrid*>(tableWidget());
        if (grid && role == Qt::AccessibleTextRole) {
            const QString name = grid->CellPlace(column(), row()) + QStringLiteral(": ") + text();
            return Overlay ? name + QStringLiteral(". ") + Overlay->Note : name;
        }
        if (grid && role == Qt::ToolTipRole) {
            if (Overlay) return PlainToolTip(Overlay->Note);
            return WiderThanCell(*grid) ? PlainToolTip(text()) : QVariant();
        }
        if (Overlay) {
            if (role == Qt::DisplayRole) return Overlay->Text;
            if (role == Qt::ForegroundRole) return QBrush(Overlay->Colour);
            if (role == Qt::FontRole && Overlay->StruckOut && grid) {
                QFont font = grid->font();
                font.setStrikeOut(true);
                return font;
            }
        }
        return QTableWidgetItem::data(role);
    }

private:
    // The style draws a cell's text inside a margin on either side.
    bool WiderThanCell(const TStringGrid& grid) const {
        const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
        return grid.fontMetrics().horizontalAdvance(text()) > grid.columnWidth(column()) - 2 * margin;
    }
};

// Ctrl+Tab and Ctrl+Shift+Tab leave the grid: true, with the direction, for those keys.
bool IsLeavingKey(const QKeyEvent& key, bool& forward) {
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || !(key.modifiers() & Qt::ControlModifier)) return false;
    forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    return true;
}

constexpr int FocusFrameWidth = 2;

class TCellDelegate : public QStyledItemDelegate {
public:
    explicit TCellDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), Grid(grid) {}

    // The cells carry their text only: no fonts, colours, icons or check boxes of their own.
    // The keyboard's cell is framed in the selected text's colour: the style's own focus
    // frame is all but black on the grid's black.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        cell.state &= ~QStyle::State_HasFocus;
        // An overlay's colour and font; Qt's own painting takes them from the same roles.
        if (const QVariant colour = index.data(Qt::ForegroundRole); colour.isValid())
            cell.palette.setBrush(QPalette::Text, colour.value<QBrush>());
        if (const QVariant font = index.data(Qt::FontRole); font.isValid()) cell.font = font.value<QFont>();
        if (!PaintPlainCell(painter, cell, index.data(Qt::DisplayRole).toString()))
            QStyledItemDelegate::paint(painter, cell, index);
        if (!(option.state & QStyle::State_HasFocus)) return;
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::HighlightedText), FocusFrameWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }

    // What the data file will keep: a character it lacks is shown as "?" at once, and told of.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const auto* line = qobject_cast<const QLineEdit*>(editor);
        if (!line) return QStyledItemDelegate::setModelData(editor, model, index);
        const TStoredText stored = AsStored(line->text());
        model->setData(index, stored.Text, Qt::EditRole);
        if (stored.Lost) Grid->ReportLostCharacters({Grid->CellPlace(index.column(), index.row())});
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setFont(Grid->font());
        editor->setAccessibleName(Grid->CellPlace(index.column(), index.row()));
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // A borderless box in the grid's colours; text selected in it is marked as
            // in any other text box, not in the colours of the grid's selected cells.
            line->setFrame(false);
            line->setMaxLength(int(MaxLessonLength)); // what the data file keeps
            QPalette palette = line->palette();
            const QPalette standard = QApplication::palette(line);
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
                    palette.setColor(group, role, standard.color(group, role));
            line->setPalette(palette);
            const int column = index.column(), row = index.row();
            QObject::connect(line, &QLineEdit::textEdited, Grid, [grid = Grid, column, row](const QString& text) {
                emit grid->SetEditText(column, row, text);
            });
        }
        return editor;
    }

    // The editor would take Ctrl+Tab for a Tab to the next cell, and a block from a
    // spreadsheet as one text with its tabs and line breaks: the block goes to the
    // cells, from this one on, as it does with no editor open.
    bool eventFilter(QObject* editor, QEvent* event) override {
        bool forward = true;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (IsLeavingKey(*key, forward)) {
                Grid->LeaveGrid(forward);
                return true;
            }
            const QString pasted = key->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : QString();
            if (std::any_of(pasted.cbegin(), pasted.cend(),
                            [](QChar c) { return c == '\t' || c == '\n' || c == '\r'; })) {
                Grid->CommitEditor();
                Grid->PasteCells();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    TStringGrid* Grid;
};

// Grid lines in the palette's Mid colour, as Qt's common style draws them; the
// application's style may pick another. Cheaper than a style sheet on the grid.
class TGridStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Table_GridLineColor && option) return int(option->palette.color(QPalette::Mid).rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr int DropMarkWidth = 3;

// Where a place ends up when the one at from moves to to and those between shift by one.
int PlaceAfterMove(int place, int from, int to) {
    if (place == from) return to;
    if (from < to && from < place && place <= to) return place - 1;
    if (to < from && to <= place && place < from) return place + 1;
    return place;
}

constexpr QAbstractItemView::EditTriggers EditingTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
    QAbstractItemView::AnyKeyPressed;

} // namespace

TStringGrid::TStringGrid(int columns, int rows, QWidget* parent) : QTableWidget(rows, columns, parent) {
    InstallGridAccessible();
    setItemDelegate(new TCellDelegate(this));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) setItem(row, column, new TCell);

    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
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

    // Olive on black, silver lines, and selected cells in navy as on Windows.
    SetColours(this, Olive);
    QPalette look = palette();
    look.setColor(QPalette::Highlight, Navy);
    look.setColor(QPalette::HighlightedText, White);
    look.setColor(QPalette::Mid, Silver);
    setPalette(look);
    auto* gridStyle = new TGridStyle;
    gridStyle->setParent(this);
    setStyle(gridStyle);

    DropMark = new QWidget(viewport());
    DropMark->setObjectName(QStringLiteral("DropMark"));
    DropMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    DropMark->setAutoFillBackground(true);
    QPalette palette = DropMark->palette();
    palette.setColor(QPalette::Window, White);
    DropMark->setPalette(palette);
    DropMark->hide();

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

QString TStringGrid::Cell(int column, int row) const { return static_cast<TCell*>(item(row, column))->OwnText(); }

QString TStringGrid::ShownText(int column, int row) const { return item(row, column)->text(); }

void TStringGrid::SetOverlay(int column, int row, const TCellOverlay& overlay) {
    auto* cell = static_cast<TCell*>(item(row, column));
    cell->Overlay = overlay;
    update(indexFromItem(cell));
    AnnounceCell(column, row);
}

void TStringGrid::ClearOverlays() {
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column) {
            auto* cell = static_cast<TCell*>(item(row, column));
            if (!cell->Overlay) continue;
            cell->Overlay.reset();
            update(indexFromItem(cell));
            AnnounceCell(column, row);
        }
}

bool TStringGrid::HasOverlays() const {
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (static_cast<TCell*>(item(row, column))->Overlay) return true;
    return false;
}

void TStringGrid::SetCell(int column, int row, const QString& text) { item(row, column)->setText(text); }

TGridCell TStringGrid::CurrentCell() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? TGridCell{current.column(), current.row()} : TGridCell{};
}

TGridCell TStringGrid::KeyboardCell() const {
    if (Parked.isValid()) return {Parked.column(), Parked.row()};
    return CurrentCell();
}

void TStringGrid::SetCurrentCell(int column, int row) {
    Parked = QPersistentModelIndex();
    setCurrentCell(row, column);
}

void TStringGrid::StartAt(int column, int row) {
    clearSelection();
    const QModelIndex cell = model()->index(row, column);
    if (HasFocusWithin()) {
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        Parked = cell;
    }
}

bool TStringGrid::HasFocusWithin() const {
    const QWidget* focused = QApplication::focusWidget();
    return focused && (focused == this || isAncestorOf(focused));
}

// The current cell is put aside while another control has the focus, and taken up again
// when the grid gets it back. A window that loses the focus keeps it.
void TStringGrid::FocusChanged(QWidget* now) {
    if (!now || now == this || isAncestorOf(now) || !currentIndex().isValid()) return;
    Parked = currentIndex();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
    if (Parked.isValid()) {
        selectionModel()->setCurrentIndex(Parked, QItemSelectionModel::NoUpdate); // unannounced while parked
        Parked = QPersistentModelIndex();
    }
    QTableWidget::focusInEvent(event);
    // Screen readers hear of the grid's focus after this; of its current cell after that.
    // A click announces the cell it makes current.
    if (event->reason() != Qt::MouseFocusReason)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (hasFocus()) Announce(QAccessible::Focus, currentIndex());
            },
            Qt::QueuedConnection);
}

// A click chooses the cell, also in a window that is not active yet: the cell put aside
// while another control had the focus no longer stands for the keyboard's.
void TStringGrid::mousePressEvent(QMouseEvent* event) {
    Parked = QPersistentModelIndex();
    QTableWidget::mousePressEvent(event);
}

// Qt's table view numbers the cells in these events as if the hidden headers were
// there; the grid's accessible table numbers them without (see grid_accessible.hpp).
void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (current.isValid() && hasFocus() && !Parked.isValid()) Announce(QAccessible::Focus, current);
    QAbstractItemView::currentChanged(current, previous);
}

void TStringGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    Announce(QAccessible::SelectionAdd, selected.indexes().value(0));
    Announce(QAccessible::SelectionRemove, deselected.indexes().value(0));
    QAbstractItemView::selectionChanged(selected, deselected);
}

void TStringGrid::Announce(QAccessible::Event type, const QModelIndex& index) {
    if (!QAccessible::isActive() || !index.isValid()) return;
    QAccessibleEvent event(this, type);
    event.setChild(AccessibleCellIndex(*this, index.column(), index.row()));
    QAccessible::updateAccessibility(&event);
}

void TStringGrid::SelectCells(TGridCell corner, TGridCell otherCorner) {
    selectionModel()->select(
        QItemSelection(model()->index(corner.Row, corner.Column), model()->index(otherCorner.Row, otherCorner.Column)),
        QItemSelectionModel::ClearAndSelect);
}

QRect TStringGrid::CellRect(int column, int row) const { return visualRect(model()->index(row, column)); }

QWidget* TStringGrid::CellEditor(int column, int row) const { return indexWidget(model()->index(row, column)); }

QString TStringGrid::CellPlace(int column, int row) const {
    return model()->headerData(column, Qt::Horizontal).toString() + QLatin1Char(' ') +
           model()->headerData(row, Qt::Vertical).toString();
}

void TStringGrid::SetEditing(bool on) {
    if (!on) CommitEditor();
    setEditTriggers(on ? EditingTriggers : QAbstractItemView::NoEditTriggers);
}

bool TStringGrid::Editing() const { return editTriggers() != QAbstractItemView::NoEditTriggers; }

void TStringGrid::CommitEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TStringGrid::commitData(QWidget* editor) {
    QTableWidget::commitData(editor);
    emit CellsChanged();
}

QRect TStringGrid::SelectedBlock() const {
    QRect block;
    for (const QModelIndex& index : selectedIndexes()) block |= QRect(index.column(), index.row(), 1, 1);
    if (block.isEmpty() && currentIndex().isValid()) block = QRect(currentIndex().column(), currentIndex().row(), 1, 1);
    return block;
}

void TStringGrid::CopyCells() const {
    const QRect block = SelectedBlock();
    if (block.isEmpty()) return;
    TTextBlock rows;
    for (int row = block.top(); row <= block.bottom(); ++row) {
        rows.append(QStringList());
        for (int column = block.left(); column <= block.right(); ++column) rows.last() << Cell(column, row);
    }
    auto* mime = new QMimeData;
    mime->setText(WriteTabText(rows));
    mime->setHtml(WriteHtmlTable(rows));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TStringGrid::PasteCells() {
    const QRect block = SelectedBlock();
    if (!Editing() || block.isEmpty()) return;
    TLeftOut leftOut;
    const TTextBlock rows = ReadTabText(QGuiApplication::clipboard()->text(), columnCount() - block.left(),
                                        rowCount() - block.top(), &leftOut);
    if (rows.isEmpty()) return;
    const int dropped = leftOut.Texts;
    QStringList lost; // the places of cells where a character became "?"
    if (rows.size() == 1 && rows[0].size() == 1 && !leftOut.Cells) {
        const TStoredText stored = AsStored(rows[0][0]);
        QModelIndexList cells = selectedIndexes();
        if (cells.isEmpty()) cells << model()->index(block.top(), block.left());
        for (const QModelIndex& index : cells) {
            SetCell(index.column(), index.row(), stored.Text);
            if (stored.Lost) lost << CellPlace(index.column(), index.row());
        }
        ReplaceCells(stored.Cut, 0);
        return ReportLostCharacters(lost);
    }
    int cut = 0, right = block.left(), bottom = block.top();
    for (int i = 0; i < rows.size(); ++i)
        for (int j = 0; j < rows[i].size(); ++j) {
            const int column = block.left() + j, row = block.top() + i;
            const TStoredText stored = AsStored(rows[i][j]);
            cut += stored.Cut;
            if (stored.Lost) lost << CellPlace(column, row);
            SetCell(column, row, stored.Text);
            right = std::max(right, column);
            bottom = std::max(bottom, row);
        }
    SelectCells({block.left(), block.top()}, {right, bottom}); // what was pasted, as a spreadsheet shows it
    ReplaceCells(cut, dropped);
    ReportLostCharacters(lost);
}

// Told after the change is done, as the editor that made it may still be closing.
void TStringGrid::ReportLostCharacters(const QStringList& places) {
    if (places.isEmpty()) return;
    QMetaObject::invokeMethod(this, [this, places] { emit CharactersLost(places); }, Qt::QueuedConnection);
}

void TStringGrid::ClearCells() {
    if (!Editing()) return;
    const QModelIndexList selected = selectedIndexes();
    const QRect block = SelectedBlock();
    if (block.isEmpty()) return;
    if (selected.isEmpty()) SetCell(block.left(), block.top(), QString());
    for (const QModelIndex& index : selected) SetCell(index.column(), index.row(), QString());
    ReplaceCells(0, 0);
}

void TStringGrid::ReplaceCells(int cutTexts, int droppedTexts) {
    emit CellsChanged();
    emit CellsReplaced(cutTexts, droppedTexts);
}

void TStringGrid::AddRowHandle(QWidget* handle, int row) {
    Handles.insert(handle, {Qt::Vertical, row});
    handle->setCursor(Qt::OpenHandCursor);
    handle->installEventFilter(this);
}

void TStringGrid::AddColumnHandle(QWidget* handle, int column) {
    Handles.insert(handle, {Qt::Horizontal, column});
    handle->setCursor(Qt::OpenHandCursor);
    handle->installEventFilter(this);
}

void TStringGrid::MoveRow(int from, int to) { Move(Qt::Vertical, from, to); }

void TStringGrid::MoveColumn(int from, int to) { Move(Qt::Horizontal, from, to); }

// The texts move, not the rows or columns themselves: cell (column, row) is always the
// cell at that place, as the program reads and writes it.
void TStringGrid::Move(Qt::Orientation along, int from, int to) {
    const bool rows = along == Qt::Vertical;
    const int count = rows ? rowCount() : columnCount();
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
    CommitEditor();
    const int across = rows ? columnCount() : rowCount();
    auto cell = [&](int place, int other) { return rows ? item(place, other) : item(other, place); };
    const int step = from < to ? 1 : -1;
    for (int other = 0; other < across; ++other) {
        auto own = [&](int place) { return static_cast<TCell*>(cell(place, other))->OwnText(); };
        const QString moved = own(from);
        for (int place = from; place != to; place += step) cell(place, other)->setText(own(place + step));
        cell(to, other)->setText(moved);
    }
    // The current cell goes along, so that the next key press moves the same row on.
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        if (rows)
            setCurrentCell(PlaceAfterMove(current.row(), from, to), current.column());
        else
            setCurrentCell(current.row(), PlaceAfterMove(current.column(), from, to));
    }
    for (int place = std::min(from, to); place <= std::max(from, to); ++place)
        for (int other = 0; other < across; ++other) rows ? AnnounceCell(other, place) : AnnounceCell(place, other);
    emit CellsChanged();
}

// A screen reader hears the cell's new name: its place stays, its text is new.
void TStringGrid::AnnounceCell(int column, int row) {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* table = grid ? grid->tableInterface() : nullptr;
    if (QAccessibleInterface* cell = table ? table->cellAt(row, column) : nullptr) {
        QAccessibleEvent event(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

int TStringGrid::DropPlace(Qt::Orientation along, const QPoint& global) const {
    const QPoint at = viewport()->mapFromGlobal(global);
    if (along == Qt::Vertical) {
        const int row = rowAt(at.y());
        return row >= 0 ? row : at.y() < 0 ? 0 : rowCount() - 1;
    }
    const int column = columnAt(at.x());
    return column >= 0 ? column : at.x() < 0 ? 0 : columnCount() - 1;
}

// A line on the side of the target where the dragged row or column will land.
void TStringGrid::ShowDropMark(Qt::Orientation along, int from, int to) {
    if (from == to) {
        DropMark->hide();
        return;
    }
    const QRect area = viewport()->rect();
    if (along == Qt::Vertical) {
        const int edge = rowViewportPosition(to) + (to > from ? rowHeight(to) : 0);
        const int top = std::clamp(edge - DropMarkWidth / 2, 0, area.height() - DropMarkWidth);
        DropMark->setGeometry(0, top, area.width(), DropMarkWidth);
    } else {
        const int edge = columnViewportPosition(to) + (to > from ? columnWidth(to) : 0);
        const int left = std::clamp(edge - DropMarkWidth / 2, 0, area.width() - DropMarkWidth);
        DropMark->setGeometry(left, 0, DropMarkWidth, area.height());
    }
    DropMark->show();
    DropMark->raise();
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
    const auto handle = Handles.constFind(watched);
    if (handle == Handles.cend()) return QTableWidget::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton) return false;
        Drag = {handle->first, handle->second, global, false};
        return true;
    }
    if (Drag.From < 0) return false;
    if (type == QEvent::MouseMove) {
        if (!Drag.Moving && (global - Drag.Start).manhattanLength() < QApplication::startDragDistance()) return true;
        Drag.Moving = true;
        static_cast<QWidget*>(watched)->setCursor(Qt::ClosedHandCursor);
        ShowDropMark(Drag.Along, Drag.From, DropPlace(Drag.Along, global));
        return true;
    }
    if (mouse->button() != Qt::LeftButton) return false;
    const TDrag drag = std::exchange(Drag, {});
    DropMark->hide();
    static_cast<QWidget*>(watched)->setCursor(Qt::OpenHandCursor);
    if (drag.Moving) Move(drag.Along, drag.From, DropPlace(drag.Along, global));
    return true;
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const QModelIndex current = currentIndex();
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && current.isValid()) {
        const int row = current.row(), column = current.column();
        switch (event->key()) {
        case Qt::Key_Up: return MoveRow(row, row - 1);
        case Qt::Key_Down: return MoveRow(row, row + 1);
        case Qt::Key_Left: return MoveColumn(column, column - 1);
        case Qt::Key_Right: return MoveColumn(column, column + 1);
        default: break;
        }
    }
    // The clipboard keys of Windows and of the spreadsheets; Shift+Delete cuts as well.
    const auto key = QKeyCombination(modifiers, Qt::Key(event->key()));
    if (key == (Qt::CTRL | Qt::Key_C) || key == (Qt::CTRL | Qt::Key_Insert)) return CopyCells();
    if (key == (Qt::CTRL | Qt::Key_V) || key == (Qt::SHIFT | Qt::Key_Insert)) return PasteCells();
    if (key == QKeyCombination(Qt::Key_Delete)) return ClearCells();
    if (key == (Qt::CTRL | Qt::Key_X) || key == (Qt::SHIFT | Qt::Key_Delete)) {
        if (!Editing()) return;
        CopyCells();
        return ClearCells();
    }
    // Tab goes from cell to cell; Ctrl+Tab leaves the grid from any cell.
    bool forward = true;
    if (IsLeavingKey(*event, forward)) return LeaveGrid(forward);
    // After a click on the selected cell, Qt waits the double-click time before it opens
    // the editor, and drops what is typed meanwhile. A typed character calls the wait off
    // (as a change of the current cell does in Qt), so that it opens the editor itself.
    const bool typed = !event->text().isEmpty() && event->text().front().isPrint() &&
                       !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed && Editing() && state() != EditingState && current.isValid())
        QTableWidget::edit(current, CurrentChanged, nullptr);
    QTableWidget::keyPressEvent(event);
}

bool TStringGrid::AtEnd(bool forward) const {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return false;
    return forward ? current.row() == rowCount() - 1 && current.column() == columnCount() - 1
                   : current.row() == 0 && current.column() == 0;
}

void TStringGrid::LeaveGrid(bool forward) {
    CommitEditor(); // the focus comes back to the grid, and goes on from there
    QAbstractScrollArea::focusNextPrevChild(forward);
}

// Tab past the last cell, or Shift+Tab before the first, goes on to the next control.
bool TStringGrid::focusNextPrevChild(bool next) {
    if (AtEnd(next)) return QAbstractScrollArea::focusNextPrevChild(next);
    return QTableWidget::focusNextPrevChild(next);
}

void TStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool tabbed = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    if (!tabbed || !AtEnd(forward)) return QTableWidget::closeEditor(editor, hint);
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    LeaveGrid(forward);
}
