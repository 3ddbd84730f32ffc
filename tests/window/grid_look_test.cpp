// The grid and its cell editor look exactly as they did when a style sheet gave them
// their silver lines and the editor its colours: the same grid is drawn in the same
// states both ways and compared pixel by pixel.
#include "window_test_support.hpp"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

// What the grid wore before the palette and its own style took over.
const QString FormerStyleSheet =
    QStringLiteral("QTableView { gridline-color: #c0c0c0; }"
                   "QLineEdit { background: #000000; color: #808000; border: none; font-weight: bold; }");

struct TShot {
    QString State;
    QImage Image;
};

// The grid viewing with a range selected, then in edit mode with a cell editor open,
// and with its text partly selected. Empty when no editor opened.
QList<TShot> Shots(TForm1& form) {
    TStringGrid* grid = Grid(form);
    QList<TShot> shots;
    const auto shoot = [&](const char* state) {
        QCoreApplication::processEvents();
        shots.append({QLatin1String(state), grid->grab().toImage()});
    };
    grid->setFocus();
    grid->SetCurrentCell(1, 1);
    grid->SelectCells({1, 1}, {2, 3});
    shoot("range selected");

    Button(form, "szerkesztes")->click();
    QWidget* editor = OpenEditor(form, 2, 1);
    if (!editor) return {};
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" 2x"));
    shoot("editor open");
    for (int i = 0; i < 4; ++i) QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    shoot("text selected in the editor");
    QTest::keyClick(editor, Qt::Key_Escape);
    Button(form, "szerkesztes")->click(); // leaves edit mode, without saving (the test answers No)
    return shots;
}

} // namespace

class GridLookTest : public TFormTest {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setCursorFlashTime(0); } // the text cursor shows, always

    void sameAsTheStyleSheetDrewIt() {
        Dir->Write(QStringLiteral("timetable.dat"), TwoWeekDataFile());
        Boxes.Answers = {false, false};
        auto form = StartForm(Boxes);
        const QList<TShot> ours = Shots(*form);
        Grid(*form)->setStyleSheet(FormerStyleSheet);
        const QList<TShot> former = Shots(*form);

        QVERIFY2(!ours.isEmpty(), "no cell editor opened");
        QCOMPARE(former.size(), ours.size());
        for (int i = 0; i < ours.size(); ++i) {
            QVERIFY2(!ours[i].Image.isNull(), qPrintable(ours[i].State));
            QVERIFY2(ours[i].Image == former[i].Image,
                     qPrintable(ours[i].State + QStringLiteral(": the pictures differ")));
        }
    }
};

QTEST_MAIN(GridLookTest)
#include "grid_look_test.moc"
