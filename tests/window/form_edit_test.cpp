// Edit mode, saving and closing: the real window on the offscreen platform.
#include "window_test_support.hpp"

#include "settings.hpp"
#include "timetable.hpp"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

// Week A is the first 840 bytes and week B the next 840; anything but 'A' means B. With a shorter
// file, mid stops at its end instead of failing.
QByteArray Week(const QByteArray& file, char week) { return file.mid(week == 'A' ? 0 : 840, 840); }

// Works on its own copy of the file. The content has to be exactly 840 bytes, as Week returns it
// from a whole file: another size would change the length of the result and, for week A, shift
// week B.
QByteArray WithWeek(QByteArray file, char week, const QByteArray& content) {
    return file.replace(week == 'A' ? 0 : 840, 840, content);
}

// The raw memory of the table, copied into a new array. A comparison with a data file therefore
// covers all its bytes, including those that no shown text uses, and relies on the table being
// laid out just as the file is.
QByteArray Bytes(const TTimetable& table) { return QByteArray(reinterpret_cast<const char*>(&table), sizeof table); }

} // namespace

// A test takes the path a user takes: the button szerkesztes enters edit mode, TypeInCell changes
// cells, hetselect changes the week on screen, and szerkesztes again ends editing. Ending it can
// ask to save, so Boxes.Answers is filled before that click, and Boxes.Asked afterwards lists the
// messages in the order they came. TypeInCell with false as its last argument leaves the cell's
// editor open; without it the text is taken in at once.
class FormEditTest : public TFormTest {
    Q_OBJECT

private slots:
    // Typing in week A, then B, then A again: all of it reaches the file, byte for
    // byte, and nothing else in the file changes.
    void typingAcrossBothWeeksIsSaved() {
        const QByteArray original = FilledDataFile();
        auto form = StartEditing(original);
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(Label(*form, "hetl")->text(), QStringLiteral("A"));

        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Matek")));
        QVERIFY(TypeInCell(*form, 4, 6, QStringLiteral("Őrült űr ŐŰ")));
        QVERIFY(TypeInCell(*form, 2, 3, QStringLiteral("Osztályfőnöki óra 1234567"))); // 25 characters
        Button(*form, "hetselect")->click();
        QCOMPARE(Label(*form, "hetl")->text(), QStringLiteral("B"));
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(GridTexts(*form), QStringList(35, QString()));
        QVERIFY(TypeInCell(*form, 1, 1, QStringLiteral("Kémia")));
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("日本 ñ 😀")));
        const QString lostIn = Grid(*form)->CellPlace(0, 0);
        Button(*form, "hetselect")->click();
        // Back in week A, the texts typed before the switch must come from the working copy, which
        // took them in when week B was shown.
        QCOMPARE(CellText(*form, 4, 6), QStringLiteral("Őrült űr ŐŰ"));
        QCOMPARE(CellText(*form, 2, 3), QStringLiteral("Osztályfőnöki óra 12")); // 20 characters kept
        QVERIFY(TypeInCell(*form, 3, 3, QStringLiteral("Rajz")));
        QVERIFY(TypeInCell(*form, 0, 0, QString())); // "Matek" erased again
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();

        QByteArray expected = original;
        // Both steps are replayed, because the bytes left behind by "Matek" are part of the file
        // that is compared. Without the first step the slot would be expected to hold its original
        // bytes.
        PutLesson(expected, 'A', 0, 0, "Matek");
        PutLesson(expected, 'A', 0, 0, ""); // an emptied slot keeps its old bytes
        PutLesson(expected, 'A', 4, 6, "\xD5r\xFClt \xFBr \xD5\xDB");
        PutLesson(expected, 'A', 2, 3, "Oszt\xE1lyf\xF5n\xF6ki \xF3ra 12");
        PutLesson(expected, 'A', 3, 3, "Rajz");
        PutLesson(expected, 'B', 1, 1, "K\xE9mia");
        PutLesson(expected, 'B', 0, 0, "?? ? ?");
        QCOMPARE(Dir->Read(DataFile), expected);
        QCOMPARE(Boxes.Asked, (QStringList{"information: " + Worded(TText::LostCharacters, {lostIn}),
                                           "confirm: " + Lang(TText::SaveQuestion)}));
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(CellText(*form, 4, 6), QStringLiteral("Őrült űr ŐŰ"));
        QCOMPARE(CellText(*form, 2, 3), QStringLiteral("Osztályfőnöki óra 12"));
        QVERIFY(!form->IsModified());
    }

    // Only the user's typing counts as a change: filling the grid, switching weeks
    // and the copy buttons do not.
    void leavingWithoutTypingWritesNothing_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("nothing") << QStringList();
        // Three switches end with week B on screen, while the check afterwards expects week A
        // again: leaving edit mode goes back to the week of the day.
        QTest::newRow("both weeks shown") << QStringList{"hetselect", "hetselect", "hetselect"};
        // Week B becomes a copy of A, then A a copy of B. The working copy now differs from the
        // file, yet without typing it is dropped with no question.
        QTest::newRow("weeks copied") << QStringList{"BitBtn2", "hetselect", "BitBtn1"};
        QTest::newRow("editor opened, nothing typed") << QStringList{"editor"};
    }
    void leavingWithoutTypingWritesNothing() {
        QFETCH(QStringList, clicks);
        const QByteArray file = TwoWeekDataFile();
        auto form = StartEditing(file);
        // Taken after edit mode has begun. Compared at the end besides the bytes, it is there to
        // catch a file written again with the same content.
        const TFileStamp before(Dir->AnsiPath(DataFile));

        for (const QString& name : clicks) {
            if (name == "editor")
                QVERIFY(OpenEditor(*form, 2, 2));
            else
                Button(*form, qPrintable(name))->click();
        }
        QVERIFY(!form->IsModified());
        Button(*form, "szerkesztes")->click();

        QCOMPARE(Boxes.Asked, QStringList());
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(GridTexts(*form), WeekTexts('A'));
        QCOMPARE(Dir->Read(DataFile), file);
        QVERIFY(TFileStamp(Dir->AnsiPath(DataFile)) == before);
    }

    // A timetable typed for one week only is saved for both.
    void oneFilledWeekIsSavedTwice_data() {
        QTest::addColumn<char>("typedWeek");
        QTest::newRow("week A") << 'A';
        QTest::newRow("week B") << 'B';
    }
    void oneFilledWeekIsSavedTwice() {
        QFETCH(char, typedWeek);
        auto form = StartForm(Boxes, *Dir); // no data file: straight into edit mode
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        if (typedWeek == 'B') Button(*form, "hetselect")->click();
        QCOMPARE(Label(*form, "hetl")->text(), QString(QLatin1Char(typedWeek)));
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Matek")));
        QVERIFY(TypeInCell(*form, 2, 5, QStringLiteral("Fizika")));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();

        const QByteArray saved = Dir->Read(DataFile);
        QCOMPARE(saved.size(), DataFileSize);
        QCOMPARE(Week(saved, 'A'), Week(saved, 'B'));
        QCOMPARE(LessonIn(saved, 'A', 0, 0), QByteArray("Matek"));
        QCOMPARE(LessonIn(saved, 'B', 2, 5), QByteArray("Fizika"));
        QCOMPARE(Boxes.Asked,
                 (QStringList{"information: " + Lang(TText::DataFileMissing) + "\r" + Lang(TText::DataFileMissingHint),
                              "confirm: " + Lang(TText::SaveQuestion)}));
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(CellText(*form, 0, 0), QStringLiteral("Matek"));
    }

    // The copy buttons copy the working copy as it stands: typing still on screen is
    // not in it yet, and is replaced when the target week is the one on screen.
    void copyButtonsWithFreshTyping_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<char>("shown");
        QTest::addColumn<bool>("typingKept");
        QTest::addColumn<QString>("savedA"); // which week's old content, "+" the typing
        QTest::addColumn<QString>("savedB");
        // Week A's typing is still on screen only, so B gets the old A. When editing ends the
        // typing goes into A: hence "A+" and "A".
        QTest::newRow("B:= A with A shown") << "BitBtn2" << 'A' << true << "A+"
                                            << "A";
        QTest::newRow("A:= B with B shown") << "BitBtn1" << 'B' << true << "B"
                                            << "B+";
        // Here the target is the week on screen, so the copy replaces the typing in B, and both
        // weeks end as the old A.
        QTest::newRow("B:= A with B shown") << "BitBtn2" << 'B' << false << "A"
                                            << "A";
        QTest::newRow("A:= B with A shown") << "BitBtn1" << 'A' << false << "B"
                                            << "B";
    }
    void copyButtonsWithFreshTyping() {
        QFETCH(QString, button);
        QFETCH(char, shown);
        QFETCH(bool, typingKept);
        QFETCH(QString, savedA);
        QFETCH(QString, savedB);
        const QByteArray file = TwoWeekDataFile();
        auto form = StartEditing(file);
        if (shown == 'B') Button(*form, "hetselect")->click();
        QVERIFY(TypeInCell(*form, 1, 2, QStringLiteral("friss"), false));

        Button(*form, qPrintable(button))->click();
        // With the typing gone the cell shows the source week's text, week A's when B is shown.
        // Item 1 * 7 + 2 = 9 is column 1, row 2.
        QCOMPARE(CellText(*form, 1, 2),
                 typingKept ? QStringLiteral("friss") : WeekTexts(shown == 'A' ? 'B' : 'A')[1 * 7 + 2]);
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();

        // Builds the expected week in the first half of a scratch file, whichever week it is for,
        // so that one PutLesson place serves both. For "B+" the old week B is laid there and then
        // "friss" put at column 1, row 2.
        auto expectedWeek = [&](const QString& source) {
            QByteArray week = WithWeek(file, 'A', Week(file, source[0].toLatin1()));
            if (source.endsWith('+')) PutLesson(week, 'A', 1, 2, "friss");
            return Week(week, 'A');
        };
        const QByteArray saved = Dir->Read(DataFile);
        QCOMPARE(Week(saved, 'A'), expectedWeek(savedA));
        QCOMPARE(Week(saved, 'B'), expectedWeek(savedB));
        // The question comes in all four rows: typing that a copy replaced still counts as a
        // change.
        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)});
    }

    // A timetable with both weeks empty cannot be saved: the click on szerkesztes gives a plain
    // message in place of the save question, the window stays in edit mode and no file is made.
    // Typing and erasing again leaves the form marked as modified, but does not change the
    // refusal.
    void allEmptyTimetableIsRefused_data() {
        QTest::addColumn<bool>("typedAndErased");
        QTest::newRow("nothing typed") << false;
        QTest::newRow("typed and erased") << true;
    }
    void allEmptyTimetableIsRefused() {
        QFETCH(bool, typedAndErased);
        auto form = StartForm(Boxes, *Dir);
        Boxes.Asked.clear();
        if (typedAndErased) {
            QVERIFY(TypeInCell(*form, 3, 3, QStringLiteral("x")));
            QVERIFY(TypeInCell(*form, 3, 3, QString()));
        }
        const QString title = form->windowTitle();

        Button(*form, "szerkesztes")->click();
        QCOMPARE(Boxes.Asked, QStringList{"plain: " + Lang(TText::BothWeeksEmpty)});
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(form->IsModified(), typedAndErased);
        QVERIFY(!Dir->Exists(DataFile));
    }

    // The cell editor takes no more than the data file keeps: 20 characters, each one
    // byte in the file.
    void editorTakesTwentyCharacters() {
        auto form = StartEditing(TwoWeekDataFile());
        // The text has 22 characters; the first 20 end at the "g", and the two left off are "ép".
        // In the file these 20 characters take 20 bytes, where UTF-8 would take more.
        QVERIFY(TypeInCell(*form, 3, 3, QStringLiteral("Árvíztűrő tükörfúrógép")));
        QCOMPARE(CellText(*form, 3, 3), QStringLiteral("Árvíztűrő tükörfúróg"));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(LessonIn(Dir->Read(DataFile), 'A', 3, 3), QByteArray("\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g"));
        QCOMPARE(CellText(*form, 3, 3), QStringLiteral("Árvíztűrő tükörfúróg"));
    }

    // After edit mode, saved or not, no selection is left over: the keyboard is back on
    // today's first lesson, as at a fresh start.
    void viewingAfterEditingSelectsNothing_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("not saved") << false;
    }
    void viewingAfterEditingSelectsNothing() {
        QFETCH(bool, save);
        auto form = StartEditing(TwoWeekDataFile());
        TStringGrid* grid = Grid(*form);
        QVERIFY(TypeInCell(*form, 4, 5, QStringLiteral("Rajz")));
        grid->SelectCells({1, 1}, {3, 4});
        QVERIFY(grid->selectionModel()->hasSelection());
        Boxes.Answers = {save};
        Button(*form, "szerkesztes")->click();

        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QVERIFY(!grid->selectionModel()->hasSelection());
        // Monday is 1 in the ISO count and column 0 in the grid, so a Wednesday, 3, is column 2.
        QCOMPARE(grid->CurrentCell(), (TGridCell{IsoWeekday(TestToday) - 1, 0}));
    }

    // In edit mode with typing done, closing asks first, and only Yes hides the window; in viewing
    // no question is asked. The answer column therefore also says whether the window is expected
    // to be gone, which is why it is true in the viewing row, where nobody answers.
    void closing_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("byExitButton");
        QTest::addColumn<bool>("answer");
        QTest::newRow("editing, exit button, No") << true << true << false;
        QTest::newRow("editing, title bar, No") << true << false << false;
        QTest::newRow("editing, exit button, Yes") << true << true << true;
        QTest::newRow("viewing, exit button") << false << true << true;
    }
    void closing() {
        QFETCH(bool, editing);
        QFETCH(bool, byExitButton);
        QFETCH(bool, answer);
        const QByteArray file = TwoWeekDataFile();
        Dir->Write(DataFile, file);
        auto form = StartForm(Boxes, *Dir);
        if (editing) {
            Button(*form, "szerkesztes")->click();
            QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Matek")));
            QVERIFY(TypeInCell(*form, 1, 0, QStringLiteral("Kémia"), false));
            Boxes.Answers = {answer};
        }

        if (byExitButton)
            Button(*form, "exitbutton")->click();
        else
            form->close();
        QCOMPARE(Boxes.Asked, editing ? QStringList{"confirm: " + Lang(TText::CloseQuestion)} : QStringList());
        QCOMPARE(form->isVisible(), !answer);
        if (!answer) {
            QCOMPARE(Mode(*form), QStringLiteral("editing"));
            QCOMPARE(CellText(*form, 0, 0), QStringLiteral("Matek"));
            QCOMPARE(CellText(*form, 1, 0), QStringLiteral("Kémia"));
        }
        QCOMPARE(Dir->Read(DataFile), file); // closing never saves
    }

    // Answering No to the save question drops the typing of both weeks and still ends edit mode.
    // The file stays as it was, and so does what a later edit starts from.
    void answeringNoDropsTheEdits() {
        const QByteArray file = TwoWeekDataFile();
        auto form = StartEditing(file);
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Új")));
        Button(*form, "hetselect")->click();
        QVERIFY(TypeInCell(*form, 4, 4, QStringLiteral("Másik")));
        Boxes.Answers = {false};
        Button(*form, "szerkesztes")->click();

        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)});
        QCOMPARE(Dir->Read(DataFile), file);
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(GridTexts(*form), WeekTexts('A'));
        QVERIFY(!form->IsModified());
        // Editing again starts from the stored timetable; dropped texts left over from the first
        // edit would show up here, in either week.
        Button(*form, "szerkesztes")->click();
        QCOMPARE(GridTexts(*form), WeekTexts('A'));
        Button(*form, "hetselect")->click();
        QCOMPARE(GridTexts(*form), WeekTexts('B'));
    }

    // Text still in an open cell editor is taken in before a button does its work.
    void typingThenPressingAButtonAtOnce() {
        const QByteArray file = TwoWeekDataFile();
        auto form = StartEditing(file);
        QVERIFY(TypeInCell(*form, 2, 2, QStringLiteral("Kémia"), false));
        // A click() made in code moves no keyboard focus, so the editor is not closed by losing
        // it. The text has to be taken in before the week changes, or "Kémia" would be lost or
        // land in week B.
        Button(*form, "hetselect")->click();
        QVERIFY(TypeInCell(*form, 3, 1, QStringLiteral("Rajz"), false));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();

        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)});
        QByteArray expected = file;
        PutLesson(expected, 'A', 2, 2, "K\xE9mia");
        PutLesson(expected, 'B', 3, 1, "Rajz");
        QCOMPARE(Dir->Read(DataFile), expected);
    }

    // Tab takes the typing into its cell and goes on in the next one.
    void tabMovesBetweenCells() {
        auto form = StartEditing(TwoWeekDataFile());
        QVERIFY(TypeInCell(*form, 3, 4, QStringLiteral("Rajz"), false));
        // Sent to the widget with the focus, the open editor, because Tab has to end that editor
        // before moving on. From column 3 it goes to column 4 of the same row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(CellText(*form, 3, 4), QStringLiteral("Rajz"));
        QCOMPARE(Grid(*form)->CurrentCell(), (TGridCell{4, 4}));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zene"));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(CellText(*form, 4, 4), QStringLiteral("Zene"));
        QCOMPARE(LessonIn(Dir->Read(DataFile), 'A', 4, 4), QByteArray("Zene"));
    }

    // A click on the selected cell, then typing at once, before the double-click time is
    // over: every letter goes into the cell, in place of its old text.
    void clickOnSelectedCellThenTypeAtOnce() {
        auto form = StartEditing(TwoWeekDataFile());
        TStringGrid* grid = Grid(*form);
        grid->setFocus();
        grid->SetCurrentCell(1, 2);
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 1); // the current cell, selected
        QVERIFY(!CellText(*form, 1, 2).isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 2).center());
        // As the keyboard's: each key goes to the widget with the focus at its time, the
        // editor once the first key has opened it.
        QTest::keyClicks(nullptr, QStringLiteral("Fizika"));
        QTest::qWait(QApplication::doubleClickInterval() + 100); // the click's own opening is due by now
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(CellText(*form, 1, 2), QStringLiteral("Fizika"));
        QVERIFY(form->IsModified());
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(LessonIn(Dir->Read(DataFile), 'A', 1, 2), QByteArray("Fizika"));
    }

    // A failed save loses nothing: the window stays in edit mode as the user left it,
    // the old file stays, and a later try saves.
    void failedSaveKeepsTheEdits() {
        // The data file gets a folder of its own, so that this folder can be taken away while the
        // rest of the test's directory stays in place.
        QDir(Dir->Path(".")).mkdir("data");
        const QString dataPath = QStringLiteral("data/timetable.dat");
        Dir->Set(KeyDataFile, Dir->AnsiPath(dataPath));
        QByteArray file = FilledDataFile();
        PutLesson(file, 'A', 0, 0, "Matek");
        Dir->Write(dataPath, file);
        auto form = StartForm(Boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 1, 0, QStringLiteral("Új óra")));
        Button(*form, "hetselect")->click(); // week B stays empty: leaving would fill it from A
        const QString title = form->windowTitle();

        // The data file's folder is replaced by a plain file, so nothing can be written there.
        QVERIFY(QDir(Dir->Path(".")).rename("data", "data-away"));
        Dir->Write("data", "not a folder");
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();

        QCOMPARE(Boxes.Asked.size(), 2);
        QCOMPARE(Boxes.Asked[0], "confirm: " + Lang(TText::SaveQuestion));
        QVERIFY2(Boxes.Asked[1].startsWith("error: ") && Boxes.Asked[1].contains("timetable.dat"),
                 qPrintable(Boxes.Asked[1]));
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(Label(*form, "hetl")->text(), QStringLiteral("B"));
        // Saving would copy week A into the empty week B. After the failure that copy must not be
        // left in the working copy or on screen.
        QCOMPARE(GridTexts(*form), QStringList(35, QString()));
        QVERIFY(form->IsModified());
        // Has to hold before the next lines, which reach through EditSession(). QVERIFY leaves the
        // test when it fails.
        QVERIFY(form->EditSession());
        QCOMPARE(GetLesson(form->EditSession()->Work, 'A', 1, 0), std::string("\xDAj \xF3ra"));
        QVERIFY(IsWeekEmpty(form->EditSession()->Work, 'B'));
        QCOMPARE(Bytes(form->Document().Stored), file);
        QCOMPARE(Dir->Read("data-away/timetable.dat"), file);

        Boxes.Answers = {false};
        form->close();
        QCOMPARE(Boxes.Asked.last(), "confirm: " + Lang(TText::CloseQuestion));
        QVERIFY(form->isVisible());

        // The plain file has to go first, as the folder cannot be renamed to a name that is taken.
        QVERIFY(QFile::remove(Dir->Path("data")));
        QVERIFY(QDir(Dir->Path(".")).rename("data-away", "data"));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Boxes.Asked.size(), 4);
        QCOMPARE(Boxes.Asked.last(), "confirm: " + Lang(TText::SaveQuestion));
        QByteArray expected = file;
        // The new lesson goes into A before A is copied, so that it is in week B too.
        PutLesson(expected, 'A', 1, 0, "\xDAj \xF3ra");
        expected = WithWeek(expected, 'B', Week(expected, 'A'));
        QCOMPARE(Dir->Read(dataPath), expected);
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
    }

    // A parity button writes the setting at once; the week shown changes when editing ends.
    void parityTakesEffectWhenEditingEnds() {
        Dir->WriteOlderSettings(); // the even/odd buttons belong to the older weeks
        auto form = StartEditing(TwoWeekDataFile());
        QVERIFY(Find<QRadioButton>(*form, "AParatlan")->isChecked());
        const QString title = form->windowTitle();

        QTest::mouseClick(Find<QRadioButton>(*form, "AParos"), Qt::LeftButton);
        QVERIFY(Find<QRadioButton>(*form, "AParos")->isChecked());
        // "0" says that even weeks are not week B. It is stored while the form is still editing,
        // before the window shows any effect.
        QCOMPARE(Dir->Setting(KeyEvenWeekIsB), std::string("0"));
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(Label(*form, "hetl")->text(), QStringLiteral("A"));
        QVERIFY(!form->IsModified());

        Button(*form, "szerkesztes")->click();
        QCOMPARE(Boxes.Asked, QStringList());
        // The day is in an odd week, which was A. With even weeks now A, the same day shows B.
        QCOMPARE(Label(*form, "hetl")->text(), QStringLiteral("B"));
        QCOMPARE(GridTexts(*form), WeekTexts('B'));
        QVERIFY(form->windowTitle().contains("/B "));
        QCOMPARE(Dir->Setting(KeyEvenWeekIsB), std::string("0"));
    }
};

// Makes the main function that runs the private slots above. The moc file is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(FormEditTest)
#include "form_edit_test.moc"
