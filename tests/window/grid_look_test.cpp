// The grid's look, read from its pixels: silver lines between black cells with olive
// text, selected cells navy with white text, and a cell editor that is a black,
// frameless box with olive text whose own selection is marked as in any text box. The
// program paints plain cells itself, pixel for pixel as Qt's item painting does.
#include "window_test_support.hpp"

#include "grid/plain_cell.hpp"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

const QString Silver = QStringLiteral("#c0c0c0"), Black = QStringLiteral("#000000"), Olive = QStringLiteral("#808000"),
              Navy = QStringLiteral("#000080"), White = QStringLiteral("#ffffff");

QString ColourAt(const QImage& image, QPoint point) { return image.pixelColor(point).name(); }

// Where two pictures first differ; empty when they are the same.
QString FirstDifference(const QImage& one, const QImage& other) {
    if (one.size() != other.size()) return QStringLiteral("different sizes");
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (one.pixel(x, y) != other.pixel(x, y))
                return QStringLiteral("at %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(ColourAt(one, {x, y}), ColourAt(other, {x, y}));
    return QString();
}

// Whether some pixel of the area has exactly this colour: the full-strength inside of
// a letter, where its edges are blended with the background.
bool Holds(const QImage& image, const QRect& area, const QString& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ColourAt(image, {x, y}) == colour) return true;
    return false;
}

} // namespace

class GridLookTest : public TFormTest {
    Q_OBJECT

    TStringGrid* ViewedGrid(std::unique_ptr<TForm1>& form) {
        Dir->Write(DataFile, TwoWeekDataFile());
        form = StartForm(Boxes, *Dir);
        return Grid(*form);
    }

private slots:
    void cells() {
        std::unique_ptr<TForm1> form;
        TStringGrid* grid = ViewedGrid(form);
        grid->SelectCells({1, 1}, {2, 3});
        grid->clearFocus(); // no focus frame on the current cell
        const QImage image = grid->viewport()->grab().toImage();

        struct TCell {
            int Column, Row;
            QString Face, Text;
        };
        for (const TCell& c : {TCell{3, 5, Black, Olive}, TCell{2, 1, Navy, White}}) {
            const QRect cell = grid->CellRect(c.Column, c.Row);
            const QString where = QStringLiteral("column %1, row %2").arg(c.Column).arg(c.Row);
            QVERIFY2(!CellText(*form, c.Column, c.Row).isEmpty(), qPrintable(where));
            QCOMPARE(ColourAt(image, {cell.right() + 1, cell.center().y()}), Silver);  // the line on the right
            QCOMPARE(ColourAt(image, {cell.center().x(), cell.bottom() + 1}), Silver); // and below
            QCOMPARE(ColourAt(image, {cell.right() - 2, cell.center().y()}), c.Face);  // past the text
            QVERIFY2(Holds(image, cell, c.Text), qPrintable(where));
        }
    }

    // The keyboard's cell is framed in white, in viewing mode as in edit mode, where
    // nothing may be selected to show it; other cells have no frame.
    void currentCellIsFramed_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("viewing") << false;
        QTest::newRow("editing") << true;
    }
    void currentCellIsFramed() {
        QFETCH(bool, editing);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        if (editing) Button(*form, "szerkesztes")->click();
        TStringGrid* grid = Grid(*form);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        const TGridCell current = grid->CurrentCell();
        QVERIFY(current.Column >= 0);
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->CellRect(current.Column, current.Row);
        for (const QPoint edge : {QPoint(cell.left() + 1, cell.center().y()), QPoint(cell.center().x(), cell.top() + 1),
                                  QPoint(cell.right() - 1, cell.center().y())})
            QCOMPARE(ColourAt(image, edge), White);
        const QRect other = grid->CellRect((current.Column + 2) % 5, (current.Row + 3) % 7);
        QVERIFY(ColourAt(image, {other.left() + 1, other.center().y()}) != White);
    }

    // Every state a cell can be in, on the whole grid: the program's painting, then
    // Qt's own standard item painting in its place.
    void paintedAsQtPaintsThem_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("editorOpen");
        QTest::newRow("viewing") << false << false << false;
        QTest::newRow("viewing, the grid focused") << false << true << false;
        QTest::newRow("editing, the grid focused") << true << true << false;
        QTest::newRow("editing, an editor open") << true << true << true;
    }
    void paintedAsQtPaintsThem() {
        QFETCH(bool, editing);
        QFETCH(bool, focused);
        QFETCH(bool, editorOpen);
        std::unique_ptr<TForm1> form;
        TStringGrid* grid = ViewedGrid(form);
        if (editing) Button(*form, "szerkesztes")->click();
        // Cut at the cell's edge, selected and not; characters the grid's font lacks; empty.
        grid->SetCell(0, 0, QStringLiteral("Társadalomismeret és honvédelem"));
        grid->SetCell(1, 2, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
        grid->SetCell(3, 3, QStringLiteral("Ének \u2713 \u6570\u5b66 \U0001F3B5"));
        grid->SetCell(4, 6, QString());
        grid->SelectCells({1, 1}, {2, 3});
        grid->SetCurrentCell(2, 2);
        if (focused)
            grid->setFocus();
        else
            grid->clearFocus();
        if (editorOpen) QVERIFY(OpenEditor(*form, 2, 5));
        QCOMPARE(grid->hasFocus(), focused && !editorOpen);

        QImage own = grid->viewport()->grab().toImage();
        QAbstractItemDelegate* program = grid->itemDelegate();
        QStyledItemDelegate standard;
        grid->setItemDelegate(&standard);
        QImage qt = grid->viewport()->grab().toImage();
        grid->setItemDelegate(program);
        // The focused cell has the program's own frame instead of the style's (currentCellIsFramed).
        if (grid->hasFocus())
            for (QImage* image : {&own, &qt}) QPainter(image).fillRect(grid->CellRect(2, 2), Qt::magenta);
        const QString difference = FirstDifference(own, qt);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Which cells the program paints itself: those with plain text and no focus frame or
    // editor, whose characters are all in the grid's font.
    void plainCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("plain");
        const int normal = QStyle::State_Enabled | QStyle::State_Active;
        QTest::newRow("text") << "Fizika" << normal << true;
        QTest::newRow("accented") << "Őrület, ű" << normal << true;
        QTest::newRow("empty") << "" << normal << true;
        QTest::newRow("selected") << "Fizika" << (normal | QStyle::State_Selected) << true;
        QTest::newRow("inactive window") << "Fizika" << int(QStyle::State_Enabled) << true;
        QTest::newRow("focused") << "Fizika" << (normal | QStyle::State_HasFocus) << false;
        QTest::newRow("under an editor") << "Fizika" << (normal | QStyle::State_Editing) << false;
        QTest::newRow("a fallback font's character") << "Zene \u2713" << normal << false;
    }
    void plainCells() {
        QFETCH(QString, text);
        QFETCH(int, state);
        QFETCH(bool, plain);
        std::unique_ptr<TForm1> form;
        TStringGrid* grid = ViewedGrid(form);
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.widget = grid;
        option.font = grid->font();
        option.rect = QRect(0, 0, 129, 24);
        option.state = QStyle::State(state);
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = Qt::ElideNone;
        option.showDecorationSelected = true;
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        QCOMPARE(PaintPlainCell(&painter, option, text), plain);
        painter.end();
        const bool drawn = FirstDifference(image,
                                           [&] {
                                               QImage black(image.size(), image.format());
                                               black.fill(Qt::black);
                                               return black;
                                           }())
                               .isEmpty() == false;
        QCOMPARE(drawn, plain && (!text.isEmpty() || state & QStyle::State_Selected));
    }

    void editor() {
        std::unique_ptr<TForm1> form;
        ViewedGrid(form);
        Button(*form, "szerkesztes")->click();
        auto* editor = qobject_cast<QLineEdit*>(OpenEditor(*form, 2, 1));
        QVERIFY(editor);
        QVERIFY(!editor->hasFrame());
        QVERIFY(editor->font().bold());
        editor->deselect();
        editor->setCursorPosition(0);
        QImage image = editor->grab().toImage();
        const QRect face = image.rect();
        QCOMPARE(ColourAt(image, {face.right() - 2, face.center().y()}), Black);
        QCOMPARE(ColourAt(image, {face.right() - 2, face.top()}), Black); // no frame
        QVERIFY(Holds(image, face, Olive));

        editor->selectAll();
        image = editor->grab().toImage();
        const QString marked = QApplication::palette(editor).color(QPalette::Active, QPalette::Highlight).name();
        QVERIFY2(marked != Black && marked != Navy, qPrintable(marked));
        QVERIFY2(Holds(image, face, marked), qPrintable(marked));
        QCOMPARE(ColourAt(image, {face.right() - 2, face.center().y()}), Black); // past the text
    }
};

QTEST_MAIN(GridLookTest)
#include "grid_look_test.moc"
