// Undo and redo in edit mode: every change to the grid and the working copy goes back
// and forth, from the start of edit mode to its end.
#include "window_test_support.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// The letter shown, then the grid's texts.
QStringList Shown(const TForm1& form) { return QStringList{Label(form, "hetl")->text()} + GridTexts(form); }

void Undo(TForm1& form) { QTest::keyClick(Grid(form), Qt::Key_Z, Qt::ControlModifier); }

void Redo(TForm1& form, bool withY) {
    if (withY)
        QTest::keyClick(Grid(form), Qt::Key_Y, Qt::ControlModifier);
    else
        QTest::keyClick(Grid(form), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

class FormUndoTest : public TFormTest {
    Q_OBJECT

private slots:
    // Typing, a paste, the week button, a copy button and a row move, each undone and
    // redone in turn; what is saved after a redo is the redone state.
    void undoAndRedoWalkTheEdits() {
        const QByteArray file = TwoWeekDataFile();
        auto form = StartEditing(file);
        TStringGrid* grid = Grid(*form);
        QList<QStringList> states{Shown(*form)};
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Matek")));
        states << Shown(*form);
        QGuiApplication::clipboard()->setText(QStringLiteral("P1\tP2\nP3\tP4\n"));
        grid->SetCurrentCell(1, 1);
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        states << Shown(*form);
        Button(*form, "hetselect")->click();
        states << Shown(*form);
        Button(*form, "BitBtn2")->click(); // B:= A, while B is shown
        states << Shown(*form);
        grid->SetCurrentCell(0, 0);
        QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        states << Shown(*form);
        for (int i = 1; i < states.size(); ++i) QVERIFY2(states[i] != states[i - 1], qPrintable(QString::number(i)));

        for (int i = int(states.size()) - 2; i >= 0; --i) {
            Undo(*form);
            QCOMPARE(Shown(*form), states[i]);
        }
        Undo(*form); // nothing before the start of edit mode
        QCOMPARE(Shown(*form), states[0]);
        for (int i = 1; i < states.size(); ++i) {
            Redo(*form, i % 2 == 0);
            QCOMPARE(Shown(*form), states[i]);
        }
        Redo(*form, true);
        QCOMPARE(Shown(*form), states.last());

        Undo(*form);
        Undo(*form);
        Redo(*form, false);
        QCOMPARE(Shown(*form), states[4]); // just after the copy button
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();

        QByteArray expected = file;
        PutLesson(expected, 'A', 0, 0, "Matek");
        PutLesson(expected, 'A', 1, 1, "P1");
        PutLesson(expected, 'A', 2, 1, "P2");
        PutLesson(expected, 'A', 1, 2, "P3");
        PutLesson(expected, 'A', 2, 2, "P4");
        expected.replace(840, 840, expected.left(840));
        QCOMPARE(Dir->Read(DataFile), expected);
        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)});
    }

    // Undoing the typing leaves the save question to come; a new change drops what
    // could be redone; a cell editor keeps Ctrl+Z for its own text; leaving edit mode
    // ends the history.
    void historyBoundsAndModified() {
        auto form = StartEditing(TwoWeekDataFile());
        Undo(*form);
        QCOMPARE(GridTexts(*form), WeekTexts('A'));
        QVERIFY(TypeInCell(*form, 3, 3, QStringLiteral("Rajz")));
        Undo(*form);
        QCOMPARE(GridTexts(*form), WeekTexts('A'));
        QVERIFY(form->IsModified());

        QVERIFY(TypeInCell(*form, 4, 4, QStringLiteral("Zene")));
        Redo(*form, true);
        const QStringList typed = [] {
            QStringList texts = WeekTexts('A');
            texts[4 * 7 + 4] = QStringLiteral("Zene");
            return texts;
        }();
        QCOMPARE(GridTexts(*form), typed);

        QVERIFY(TypeInCell(*form, 1, 1, QStringLiteral("Kém"), false));
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Grid(*form)->CellEditor(1, 1), editor); // still open
        QCOMPARE(GridTexts(*form), typed);
        QTest::keyClick(editor, Qt::Key_Escape);

        Boxes.Answers = {false};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)});
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        Undo(*form);
        QCOMPARE(GridTexts(*form), WeekTexts('A'));
        Button(*form, "szerkesztes")->click();
        Undo(*form);
        QCOMPARE(GridTexts(*form), WeekTexts('A'));
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
    }
};

QTEST_MAIN(FormUndoTest)
#include "form_undo_test.moc"
