// Blocks of cells through the real clipboard: copied out in any mode, pasted, cleared
// and cut in edit mode, and saved as typing is.
#include "window_test_support.hpp"

#include "settings.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

// The clipboard belongs to the whole application, so text put there by one test is still there in
// the next. A test that cares what it holds sets or copies its own text first.
QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

// The key goes straight to the grid, wherever the keyboard focus is. A test about an open cell
// editor has to send its keys to the editor instead, as blockPastedIntoAnOpenEditorFillsCells
// does.
void Press(TForm1& form, QKeyCombination key) { QTest::keyClick(Grid(form), key.key(), key.keyboardModifiers()); }

// A week of texts with one cell changed, by column, then row.
QStringList With(QStringList texts, int column, int row, const QString& text) {
    // Texts run down a column of seven rows before the next column begins: column 2, row 3 is item
    // 2 * 7 + 3 = 17. The list is a copy, so the caller's own stays as it was and calls can be
    // nested.
    texts[column * 7 + row] = text;
    return texts;
}

} // namespace

// The usual path is to start the form on a two-week file, press a key on the grid, compare all 35
// texts with a week built by WeekTexts and With, then leave edit mode and read lessons back from
// the file. Comparing the whole grid also catches a change outside the cells meant. Boxes holds
// the answers to give and the messages asked.
class FormClipboardTest : public TFormTest {
    Q_OBJECT

    std::unique_ptr<TForm1> StartWith(const QByteArray& file, bool editing) {
        // The file has to be there before the form starts: without one the form opens in edit mode
        // by itself, and the click below would then leave that mode.
        Dir->Write(DataFile, file);
        auto form = StartForm(Boxes, *Dir);
        if (editing) Button(*form, "szerkesztes")->click();
        return form;
    }

private slots:
    // A block goes out as tab-separated lines and an HTML table, and pasted into the
    // other week it lands there cell for cell.
    void copiedBlockPastesBack_data() {
        QTest::addColumn<QKeyCombination>("copy");
        QTest::addColumn<QKeyCombination>("paste");
        QTest::newRow("Ctrl+C, Ctrl+V") << (Qt::CTRL | Qt::Key_C) << (Qt::CTRL | Qt::Key_V);
        QTest::newRow("Ctrl+Insert, Shift+Insert") << (Qt::CTRL | Qt::Key_Insert) << (Qt::SHIFT | Qt::Key_Insert);
    }
    void copiedBlockPastesBack() {
        QFETCH(QKeyCombination, copy);
        QFETCH(QKeyCombination, paste);
        auto form = StartWith(TwoWeekDataFile(), true);
        TStringGrid* grid = Grid(*form);
        // A text with quotation marks in the middle of the block, so that the copy has to quote
        // and double them and the paste has to undo that.
        QVERIFY(TypeInCell(*form, 2, 3, QStringLiteral("\"Dráma\" 1")));
        grid->SetCurrentCell(3, 4);
        // The corners are given from bottom right to top left; the copy still has to start at
        // column 1, row 2.
        grid->SelectCells({3, 4}, {1, 2});
        Press(*form, copy);

        QCOMPARE(Clipboard()->text(), QStringLiteral("Óra A12\tÓra A22\tÓra A32\n"
                                                     "Óra A13\t\"\"\"Dráma\"\" 1\"\tÓra A33\n"
                                                     "Óra A14\tÓra A24\tÓra A34\n"));
        const QString html = Clipboard()->mimeData()->html();
        QVERIFY2(html.contains(QStringLiteral("<tr><td>Óra A13</td><td>&quot;Dráma&quot; 1</td><td>Óra A33</td></tr>")),
                 qPrintable(html));

        Button(*form, "hetselect")->click();
        grid->SetCurrentCell(0, 0);
        Press(*form, paste);
        QStringList expected = WeekTexts('B');
        // The block's first cell came from column 1, row 2, so what lands at column 0, row 0 is
        // A12 and at column 2, row 2 is A34. The typed text, from column 2, row 3, lands at column
        // 1, row 1.
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                expected = With(expected, column, row, QStringLiteral("Óra A%1%2").arg(column + 1).arg(row + 2));
        expected = With(expected, 1, 1, QStringLiteral("\"Dráma\" 1"));
        QCOMPARE(GridTexts(*form), expected);
        QCOMPARE(Boxes.Asked, QStringList());

        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        const QByteArray file = Dir->Read(DataFile);
        // The file holds one byte a character in Windows-1250, so á is E1 and Ó is D3. Column 3
        // lies just right of the pasted block and keeps week B's own text.
        QCOMPARE(LessonIn(file, 'B', 1, 1), QByteArray("\"Dr\xE1ma\" 1"));
        QCOMPARE(LessonIn(file, 'B', 2, 0), QByteArray("\xD3ra A32"));
        QCOMPARE(LessonIn(file, 'B', 3, 0), QByteArray("\xD3ra B30"));
    }

    // A week from a spreadsheet: quoted cells read as the spreadsheet wrote them, every
    // text as it will be stored, cells beyond the grid dropped, and the user told.
    void spreadsheetBlockFillsTheWeek_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QPoint>("origin"); // the current cell: column, row
        QTest::addColumn<QString>("box");
        // All 35 texts fit, and the first, of 23 characters, is the one that is cut.
        QTest::newRow("whole week") << "Magyar" << QPoint(0, 0)
                                    << "information: Beillesztés: 1 szöveg 20 karakterre rövidült, 0 szöveg "
                                       "kimaradt, mert nem fért el az órarendben.";
        // From column 2, row 3 there is room for 3 columns of 4 rows, 12 texts, so 35 - 12 = 23
        // are left out.
        QTest::newRow("from Wednesday's lesson 4") << "English" << QPoint(2, 3)
                                                   << "information: Paste: 1 text(s) cut to 20 characters, 23 "
                                                      "text(s) left out because they did not fit in the timetable.";
    }
    void spreadsheetBlockFillsTheWeek() {
        QFETCH(QString, language);
        QFETCH(QPoint, origin);
        QFETCH(QString, box);
        Dir->Set(KeyLanguage, language.toStdString());
        auto form = StartWith(TwoWeekDataFile(), true);
        // As a spreadsheet writes it: rows as lines, days as columns.
        QString text;
        for (int row = 0; row < 7; ++row) {
            QStringList cells;
            for (int column = 0; column < 5; ++column) cells << QStringLiteral("L%1%2").arg(column).arg(row);
            // The first row holds the hard cases: a text too long, doubled quotation marks, a tab
            // inside quotation marks that must not start a new cell, and characters Windows-1250
            // lacks.
            if (row == 0)
                cells =
                    QStringList{"Osztályfőnöki óra 12345", "\"a \"\"b\"\" c\"", "\"Tesi\tudvar\"", "Zene ♪", "日本"};
            text += cells.join(u'\t') + QStringLiteral("\r\n");
        }
        Clipboard()->setText(text);
        const QStringList firstRow{"Osztályfőnöki óra 12", "a \"b\" c", "Tesi udvar", "Zene ?", "??"};
        Grid(*form)->SetCurrentCell(origin.x(), origin.y());
        Press(*form, Qt::CTRL | Qt::Key_V);

        QStringList expected = WeekTexts('A');
        for (int column = 0; column + origin.x() < 5; ++column)
            for (int row = 0; row + origin.y() < 7; ++row)
                expected = With(expected, column + origin.x(), row + origin.y(),
                                row == 0 ? firstRow[column] : QStringLiteral("L%1%2").arg(column).arg(row));
        QCOMPARE(GridTexts(*form), expected);
        // Compared at once, without waiting: the message on lost characters, which
        // charactersTheFileLacks waits for, is not expected in the list yet, though the whole-week
        // paste loses three.
        QCOMPARE(Boxes.Asked, QStringList{box});
        QVERIFY(form->IsModified());

        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        const QByteArray file = Dir->Read(DataFile);
        QCOMPARE(LessonIn(file, 'A', origin.x(), origin.y()), QByteArray("Oszt\xE1lyf\xF5n\xF6ki \xF3ra 12"));
        QCOMPARE(LessonIn(file, 'A', origin.x() + 1, origin.y()), QByteArray("a \"b\" c"));
        QCOMPARE(LessonIn(file, 'A', origin.x() + 2, origin.y()), QByteArray("Tesi udvar")); // a control character becomes a space
        if (origin.x() == 0) QCOMPARE(LessonIn(file, 'A', 3, 0), QByteArray("Zene ?"));
        // The grid's last cell: pasted from column 0, row 0 it gets L46; from column 2, row 3 it
        // gets the block's column 4 - 2 = 2 and row 6 - 3 = 3, so L23.
        QCOMPARE(LessonIn(file, 'A', 4, 6), origin.y() == 0 ? QByteArray("L46") : QByteArray("L23"));
    }

    // One text fills every selected cell; cut once, it is told once.
    void singleTextFillsTheSelection() {
        auto form = StartWith(TwoWeekDataFile(), true);
        // The text has 24 characters, and its first 20 end after "sport". The line end closes the
        // one row and does not start a second.
        Clipboard()->setText(QStringLiteral("Testnevelés és sport óra\n"));
        Grid(*form)->SelectCells({1, 1}, {2, 3});
        Press(*form, Qt::CTRL | Qt::Key_V);

        QStringList expected = WeekTexts('A');
        for (int column = 1; column <= 2; ++column)
            for (int row = 1; row <= 3; ++row) expected = With(expected, column, row, "Testnevelés és sport");
        QCOMPARE(GridTexts(*form), expected);
        QCOMPARE(Boxes.Asked, QStringList{"information: Beillesztés: 1 szöveg 20 karakterre rövidült, 0 szöveg "
                                          "kimaradt, mert nem fért el az órarendben."});
        QVERIFY(form->IsModified());
    }

    // A character the data file cannot keep becomes "?" as soon as it is typed or pasted,
    // and a message names the cells; the Latin-1 look-alikes of \u0151 and \u0171 are kept
    // as those letters.
    void charactersTheFileLacks() {
        auto form = StartWith(TwoWeekDataFile(), true);
        TStringGrid* grid = Grid(*form);
        // ☺ has no place in Windows-1250. õ and Û stand in Latin-1 at F5 and DB, the bytes that
        // Windows-1250 gives to ő and Ű, so they become those letters; the saved bytes below show
        // the same two values.
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("K\u00E9mia \u263A \u00F5\u00DB")));
        QCOMPARE(CellText(*form, 0, 0), QStringLiteral("K\u00E9mia ? \u0151\u0170"));
        QTRY_COMPARE(Boxes.Asked, QStringList{"information: " + Worded(TText::LostCharacters, {grid->CellPlace(0, 0)})});
        QVERIFY(TypeInCell(*form, 0, 1, QStringLiteral("\u00D5rs\u00E9g")));
        // Gives a message that comes late the chance to appear, so that the count below really
        // proves that none came.
        QCoreApplication::processEvents();
        QCOMPARE(CellText(*form, 0, 1), QStringLiteral("\u0150rs\u00E9g"));
        QCOMPARE(Boxes.Asked.size(), 1); // nothing lost

        Boxes.Asked.clear();
        Clipboard()->setText(QStringLiteral("Fizika\t\u0420\u0443\u0441\n\u00D5rs\u00E9g\t\u0411\n"));
        grid->SelectCells({1, 1}, {1, 1});
        grid->SetCurrentCell(1, 1);
        Press(*form, Qt::CTRL | Qt::Key_V);
        QCOMPARE(CellText(*form, 1, 1), QStringLiteral("Fizika"));
        QCOMPARE(CellText(*form, 2, 1), QStringLiteral("???"));
        QCOMPARE(CellText(*form, 1, 2), QStringLiteral("\u0150rs\u00E9g"));
        QCOMPARE(CellText(*form, 2, 2), QStringLiteral("?"));
        const QString places = grid->CellPlace(2, 1) + ", " + grid->CellPlace(2, 2);
        QTRY_COMPARE(Boxes.Asked, QStringList{"information: " + Worded(TText::LostCharacters, {places})});

        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        const QByteArray saved = Dir->Read(DataFile);
        QCOMPARE(LessonIn(saved, 'A', 0, 0), QByteArray("K\xE9mia ? \xF5\xDB"));
        QCOMPARE(LessonIn(saved, 'A', 0, 1), QByteArray("\xD5rs\xE9g"));
    }

    // A block pasted while a cell's editor is open goes to the cells from that one on,
    // as a spreadsheet's block does: no tab or line break ever ends up in a lesson.
    void blockPastedIntoAnOpenEditorFillsCells_data() {
        QTest::addColumn<QKeyCombination>("paste");
        QTest::newRow("Ctrl+V") << (Qt::CTRL | Qt::Key_V);
        QTest::newRow("Shift+Insert") << (Qt::SHIFT | Qt::Key_Insert);
    }
    void blockPastedIntoAnOpenEditorFillsCells() {
        QFETCH(QKeyCombination, paste);
        auto form = StartWith(TwoWeekDataFile(), true);
        QVERIFY(TypeInCell(*form, 1, 2, QStringLiteral("Rajz"), false));
        QWidget* editor = Grid(*form)->CellEditor(1, 2);
        QVERIFY(editor);
        Clipboard()->setText(QStringLiteral("Alfa\tBéta\r\nGamma\t\"a\"\"b\"\r\n"));
        QTest::keyClick(editor, paste.key(), paste.keyboardModifiers());

        // "Rajz", typed but not yet taken in, is replaced by "Alfa"; it turns up in no cell.
        QStringList expected = With(WeekTexts('A'), 1, 2, "Alfa");
        expected = With(With(With(expected, 2, 2, "Béta"), 1, 3, "Gamma"), 2, 3, "a\"b");
        QCOMPARE(GridTexts(*form), expected);
        QVERIFY(form->IsModified());
        Boxes.Answers = {true}; // save
        Button(*form, "szerkesztes")->click();
        QVERIFY(Boxes.Answers.empty());
        QCOMPARE(LessonIn(Dir->Read(DataFile), 'A', 2, 3), QByteArray("a\"b"));
    }

    // Delete and cut empty the selected cells and count as typing; cut copies them first.
    void deleteAndCutClearARange_data() {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("copies");
        // The bare key is wrapped because test data must have exactly the type of its column, and
        // a key combined with a modifier has it already.
        QTest::newRow("Delete") << QKeyCombination(Qt::Key_Delete) << false;
        QTest::newRow("Ctrl+X") << (Qt::CTRL | Qt::Key_X) << true;
        QTest::newRow("Shift+Delete") << (Qt::SHIFT | Qt::Key_Delete) << true;
    }
    void deleteAndCutClearARange() {
        QFETCH(QKeyCombination, key);
        QFETCH(bool, copies);
        auto form = StartWith(TwoWeekDataFile(), true);
        // Known text on the clipboard lets the Delete row prove that it copies nothing.
        Clipboard()->setText(QStringLiteral("before"));
        Grid(*form)->SelectCells({1, 2}, {3, 3});
        Press(*form, key);

        QStringList expected = WeekTexts('A');
        for (int column = 1; column <= 3; ++column)
            for (int row = 2; row <= 3; ++row) expected = With(expected, column, row, QString());
        QCOMPARE(GridTexts(*form), expected);
        QCOMPARE(Clipboard()->text(), copies ? QStringLiteral("Óra A12\tÓra A22\tÓra A32\nÓra A13\tÓra A23\tÓra A33\n")
                                             : QStringLiteral("before"));
        QVERIFY(form->IsModified());
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)});
        const QByteArray file = Dir->Read(DataFile);
        QCOMPARE(LessonIn(file, 'A', 2, 3), QByteArray());
        QCOMPARE(LessonIn(file, 'A', 2, 4), QByteArray("\xD3ra A24"));
    }

    // Viewing: the week can be copied, and nothing else changes it.
    void viewingOnlyCopies() {
        auto form = StartWith(TwoWeekDataFile(), false);
        Clipboard()->setText(QStringLiteral("X\tY\nZ\tW\n"));
        // With the whole week selected, a delete or cut that got through would show in all 35
        // cells. The selection is also what Ctrl+C copies further down.
        Press(*form, Qt::CTRL | Qt::Key_A);
        for (QKeyCombination key : {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert, QKeyCombination(Qt::Key_Delete),
                                    Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete})
            Press(*form, key);
        QCOMPARE(GridTexts(*form), WeekTexts('A'));
        QCOMPARE(Clipboard()->text(), QStringLiteral("X\tY\nZ\tW\n"));
        QVERIFY(!form->IsModified());

        Press(*form, Qt::CTRL | Qt::Key_C);
        QString week;
        for (int row = 0; row < 7; ++row) {
            QStringList cells;
            for (int column = 0; column < 5; ++column) cells << QStringLiteral("Óra A%1%2").arg(column).arg(row);
            week += cells.join(u'\t') + u'\n';
        }
        QCOMPARE(Clipboard()->text(), week);
        QCOMPARE(Boxes.Asked, QStringList());
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
    }
};

QTEST_MAIN(FormClipboardTest)
#include "form_clipboard_test.moc"
