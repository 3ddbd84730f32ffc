// Rows and columns moved to new places: dragged by the lesson numbers and the day
// names, or with Ctrl+Shift and the arrow keys. A move is no change to save.
#include "window_test_support.hpp"

#include "settings.hpp"

#include <QTest>

namespace {

using TOrder = QList<int>; // the place each row (column) came from, by its new place

TOrder Unmoved(int count) {
    TOrder order;
    for (int i = 0; i < count; ++i) order << i;
    return order;
}

// The week's texts as the grid shows them after its rows and columns were moved.
QStringList Arranged(char week, const TOrder& columns, const TOrder& rows) {
    const QStringList texts = WeekTexts(week);
    QStringList arranged;
    for (int day = 0; day < 5; ++day)
        for (int lesson = 0; lesson < 7; ++lesson) arranged << texts[columns[day] * 7 + rows[lesson]];
    return arranged;
}

// Drags a handle with the mouse, along the line of handles, onto the place of row
// (column) to; gives where the drop mark was just before the button went up, in the
// grid's viewport, or an empty rectangle when none was shown.
QRect DragHandle(TForm1& form, const char* name, Qt::Orientation along, int to) {
    QLabel* handle = Label(form, name);
    TStringGrid* grid = Grid(form);
    const QRect target = along == Qt::Vertical ? grid->CellRect(0, to) : grid->CellRect(to, 0);
    const QPoint targetCentre = handle->mapFromGlobal(grid->viewport()->mapToGlobal(target.center()));
    const QPoint start = handle->rect().center();
    const QPoint end =
        along == Qt::Vertical ? QPoint(start.x(), targetCentre.y()) : QPoint(targetCentre.x(), start.y());
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QTest::mouseMove(handle, (start + end) / 2);
    QTest::mouseMove(handle, end);
    const QWidget* mark = grid->viewport()->findChild<QWidget*>(QStringLiteral("DropMark"));
    const QRect shown = mark && mark->isVisible() ? mark->geometry() : QRect();
    QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
    return shown;
}

} // namespace

class FormMoveTest : public TFormTest {
    Q_OBJECT

private slots:
    // The cells move; the handles, the labels beside the grid, stay as they are. While
    // dragging, a line marks where the row or column will land.
    void dragHandles_data() {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<int>("to");
        QTest::addColumn<TOrder>("rows");
        QTest::addColumn<TOrder>("columns");
        QTest::addColumn<bool>("markShown");
        QTest::newRow("lesson 1 onto lesson 4") << "Label3" << 3 << TOrder{1, 2, 3, 0, 4, 5, 6} << Unmoved(5) << true;
        QTest::newRow("lesson 7 onto lesson 1") << "Label2" << 0 << TOrder{6, 0, 1, 2, 3, 4, 5} << Unmoved(5) << true;
        QTest::newRow("Monday onto Wednesday") << "l1" << 2 << Unmoved(7) << TOrder{1, 2, 0, 3, 4} << true;
        QTest::newRow("Friday onto Tuesday") << "l5" << 1 << Unmoved(7) << TOrder{0, 4, 1, 2, 3} << true;
        QTest::newRow("lesson 3 onto itself") << "Label5" << 2 << Unmoved(7) << Unmoved(5) << false;
    }
    void dragHandles() {
        QFETCH(QString, handle);
        QFETCH(int, to);
        QFETCH(TOrder, rows);
        QFETCH(TOrder, columns);
        QFETCH(bool, markShown);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        TStringGrid* grid = Grid(*form);
        QMap<QString, QPair<QString, QRect>> labels;
        for (QLabel* label : form->findChildren<QLabel*>())
            labels[label->objectName()] = {label->text(), label->geometry()};
        const bool row = handle.startsWith("Label");
        const int from = row ? rows[to] : columns[to]; // the one that lands at to

        const QRect mark = DragHandle(*form, qPrintable(handle), row ? Qt::Vertical : Qt::Horizontal, to);

        QCOMPARE(GridTexts(*form), Arranged('A', columns, rows));
        QCOMPARE(mark.isValid(), markShown);
        if (markShown) { // on the side of the target where the moved one lands
            const QRect target = row ? grid->CellRect(0, to) : grid->CellRect(to, 0);
            const int edge = row ? (to > from ? target.bottom() + 1 : target.top())
                                 : (to > from ? target.right() + 1 : target.left());
            const int middle = row ? mark.center().y() : mark.center().x();
            QVERIFY2(std::abs(middle - edge) <= 2,
                     qPrintable(QStringLiteral("mark at %1, edge at %2").arg(middle).arg(edge)));
            QCOMPARE(row ? mark.width() : mark.height(), row ? grid->viewport()->width() : grid->viewport()->height());
        }
        QVERIFY(!grid->viewport()->findChild<QWidget*>(QStringLiteral("DropMark"))->isVisible());
        for (QLabel* label : form->findChildren<QLabel*>())
            QCOMPARE(qMakePair(label->text(), label->geometry()), labels[label->objectName()]);
        // Cells are announced by their place, with the text that is there now.
        QCOMPARE(CellName(*form, 0, 3), Label(*form, "l1")->text() + " 4: " + GridTexts(*form)[3]);
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QVERIFY(!form->IsModified());

        // Viewing shows the file's order again at the next refresh.
        Button(*form, "hetselect")->click();
        Button(*form, "hetselect")->click();
        QCOMPARE(GridTexts(*form), WeekTexts('A'));
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // In edit mode the grid's order is what is taken in: typing still in a cell editor
    // goes into its cell first and moves along with it, and the new order is saved.
    void movedCellsAreSavedWithTheTyping() {
        const QByteArray file = TwoWeekDataFile();
        Dir->Write(DataFile, file);
        auto form = StartForm(Boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 1, 0, QStringLiteral("Kémia"), false));

        DragHandle(*form, "Label3", Qt::Vertical, 3);
        QCOMPARE(CellText(*form, 1, 3), QStringLiteral("Kémia"));
        DragHandle(*form, "l1", Qt::Horizontal, 2);
        QCOMPARE(CellText(*form, 0, 3), QStringLiteral("Kémia"));
        QVERIFY(TypeInCell(*form, 4, 6, QStringLiteral("Rajz")));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();

        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)});
        const TOrder rows{1, 2, 3, 0, 4, 5, 6}, columns{1, 2, 0, 3, 4};
        // Each slot takes the text now at its place, over the slot's own old bytes.
        QMap<QPair<int, int>, QByteArray> typed{{{0, 3}, "K\xE9mia"}, {{4, 6}, "Rajz"}};
        QByteArray expected = file;
        for (int day = 0; day < 5; ++day)
            for (int lesson = 0; lesson < 7; ++lesson)
                PutLesson(expected, 'A', day, lesson,
                          typed.value({day, lesson}, LessonIn(file, 'A', columns[day], rows[lesson])));
        QCOMPARE(Dir->Read(DataFile), expected);
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
    }

    // A move alone is no change: leaving edit mode asks nothing, writes nothing, and
    // shows the file's order again.
    void movesAloneAreNotSaved_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("dragged") << false;
        QTest::newRow("by keyboard") << true;
    }
    void movesAloneAreNotSaved() {
        QFETCH(bool, byKeyboard);
        const QByteArray file = TwoWeekDataFile();
        Dir->Write(DataFile, file);
        auto form = StartForm(Boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        const TFileStamp before(Dir->AnsiPath(DataFile));

        if (byKeyboard) {
            TStringGrid* grid = Grid(*form);
            grid->SetCurrentCell(0, 0);
            QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
            QTest::keyClick(grid, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            DragHandle(*form, "Label3", Qt::Vertical, 1);
            DragHandle(*form, "l1", Qt::Horizontal, 1);
        }
        QCOMPARE(GridTexts(*form), Arranged('A', {1, 0, 2, 3, 4}, {1, 0, 2, 3, 4, 5, 6}));
        QVERIFY(!form->IsModified());
        Button(*form, "szerkesztes")->click();

        QCOMPARE(Boxes.Asked, QStringList());
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(GridTexts(*form), WeekTexts('A'));
        QCOMPARE(Dir->Read(DataFile), file);
        QVERIFY(TFileStamp(Dir->AnsiPath(DataFile)) == before);
    }

    // Ctrl+Shift and an arrow move the current cell's row or column one place; the
    // current cell goes along, so the next press moves it on.
    void keyboardMoves_data() {
        QTest::addColumn<int>("column"); // the current cell at the start
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<TOrder>("rows");
        QTest::addColumn<TOrder>("columns");
        QTest::addColumn<QPoint>("current"); // column, row at the end
        QTest::newRow("lesson 2 down twice") << 1 << 1 << QList<int>{Qt::Key_Down, Qt::Key_Down}
                                             << TOrder{0, 2, 3, 1, 4, 5, 6} << Unmoved(5) << QPoint(1, 3);
        QTest::newRow("lesson 1 up: already first")
            << 0 << 0 << QList<int>{Qt::Key_Up} << Unmoved(7) << Unmoved(5) << QPoint(0, 0);
        QTest::newRow("lesson 7 down: already last")
            << 2 << 6 << QList<int>{Qt::Key_Down} << Unmoved(7) << Unmoved(5) << QPoint(2, 6);
        QTest::newRow("Friday left") << 4 << 0 << QList<int>{Qt::Key_Left} << Unmoved(7) << TOrder{0, 1, 2, 4, 3}
                                     << QPoint(3, 0);
        QTest::newRow("Monday right, then back")
            << 0 << 5 << QList<int>{Qt::Key_Right, Qt::Key_Left} << Unmoved(7) << Unmoved(5) << QPoint(0, 5);
        QTest::newRow("row and column") << 2 << 4 << QList<int>{Qt::Key_Up, Qt::Key_Right}
                                        << TOrder{0, 1, 2, 4, 3, 5, 6} << TOrder{0, 1, 3, 2, 4} << QPoint(3, 3);
    }
    void keyboardMoves() {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QList<int>, keys);
        QFETCH(TOrder, rows);
        QFETCH(TOrder, columns);
        QFETCH(QPoint, current);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        TStringGrid* grid = Grid(*form);
        grid->SetCurrentCell(column, row);

        for (int key : keys) QTest::keyClick(grid, Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);

        QCOMPARE(GridTexts(*form), Arranged('A', columns, rows));
        QCOMPARE(grid->CurrentCell(), (TGridCell{current.x(), current.y()}));
        QVERIFY(!form->IsModified());
        QCOMPARE(Boxes.Asked, QStringList());
    }
};

QTEST_MAIN(FormMoveTest)
#include "form_move_test.moc"
