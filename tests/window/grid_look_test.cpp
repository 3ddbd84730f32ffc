// The grid's look, read from its pixels: silver lines between black cells with olive
// text, selected cells navy with white text, and a cell editor that is a black,
// frameless box with olive text whose own selection is marked as in any text box.
#include "window_test_support.hpp"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

const QString Silver = QStringLiteral("#c0c0c0"), Black = QStringLiteral("#000000"), Olive = QStringLiteral("#808000"),
              Navy = QStringLiteral("#000080"), White = QStringLiteral("#ffffff");

QString ColourAt(const QImage& image, QPoint point) { return image.pixelColor(point).name(); }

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
        form = StartForm(Boxes);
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
