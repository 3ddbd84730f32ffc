// The window without a mouse: Tab through the controls, Space and Enter on the
// buttons, the language menu from the keyboard, and Alt keys where a text has an '&'.
#include "window_test_support.hpp"

#include "settings.hpp"

#include <QScreen>
#include <QTest>

namespace {

QString FocusName() {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QStringLiteral("<nothing>");
}

// The names of the controls that Tab (or Shift+Tab) reaches, one after another,
// until the focus is back where it started.
QStringList TabRound(bool forward) {
    QStringList names;
    const QString start = FocusName();
    for (int step = 0; step < 20; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        names << FocusName();
        if (names.last() == start) break;
    }
    return names;
}

} // namespace

class FormKeyboardTest : public TFormTest {
    Q_OBJECT

private slots:
    // Tab moves from cell to cell; past the last cell it goes on through the buttons in
    // reading order, and back to the grid. Shift+Tab goes the other way round. Of the
    // letter buttons Tab stops at the checked one: a new user's Monday week, A.
    void tabReachesEachButtonInOrder_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("viewing") << false
                                 << QStringList{"hetselect", "szerkesztes", "exitbutton", "menubutton", "dsiplord"};
        QTest::newRow("editing") << true << QStringList{"hetselect", "szerkesztes", "exitbutton", "menubutton",
                                                        "BitBtn1",   "BitBtn2",     "AParos",     "dsiplord"};
    }
    void tabReachesEachButtonInOrder() {
        QFETCH(bool, editing);
        QFETCH(QStringList, order);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        if (editing) Button(*form, "szerkesztes")->click();
        TStringGrid* grid = Grid(*form);
        QCOMPARE(FocusName(), QStringLiteral("dsiplord")); // the first control has the focus at start

        grid->SetCurrentCell(3, 6);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("dsiplord"));
        QCOMPARE(grid->CurrentCell(), (TGridCell{4, 6})); // Friday's lesson 7: the last cell
        QCOMPARE(TabRound(true), order);

        grid->SetCurrentCell(0, 0);
        QStringList backwards = order;
        std::reverse(backwards.begin(), backwards.end() - 1);
        QCOMPARE(TabRound(false), backwards);

        // Ctrl+Tab leaves the grid from any cell.
        grid->SetCurrentCell(2, 3);
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(FocusName(), QStringLiteral("hetselect"));
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // The menu button, reached by Tab and pressed with Space, opens the pop-up menu with
    // its first item lit and the language in use ticked; a language chosen with the
    // arrows and Enter is ticked from then on.
    void menuButtonFromTheKeyboard() {
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QTest::keyClick(Grid(*form), Qt::Key_Tab, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("menubutton"));
        QCOMPARE(Button(*form, "menubutton")->text(), Lang("Magyar", TText::MenuButton));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->activeAction(), MenuItem(*form, "Magyar1"));
        QVERIFY(MenuItem(*form, "Magyar1")->isChecked());
        QVERIFY(!MenuItem(*form, "Angol1")->isChecked());
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(Button(*form, "szerkesztes")->text(), Lang("English", TText::EditCaption));
        QCOMPARE(Button(*form, "menubutton")->text(), Lang("English", TText::MenuButton));
        QVERIFY(MenuItem(*form, "Angol1")->isChecked());
        QVERIFY(!MenuItem(*form, "Magyar1")->isChecked());
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // Tab reaches the checked parity button; the arrows move to the other and check
    // it, which writes the setting, and from then on Tab reaches that one.
    void arrowsChooseTheParity() {
        Dir->WriteOlderSettings(); // the parity buttons of the day-of-year weeks
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        Button(*form, "BitBtn2")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("AParatlan"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(FocusName(), QStringLiteral("AParos"));
        QVERIFY(Find<QRadioButton>(*form, "AParos")->isChecked());
        QCOMPARE(Dir->Setting(KeyEvenWeekIsB), std::string("0"));
        Grid(*form)->SetCurrentCell(4, 6); // the last cell: Tab goes on from there
        Button(*form, "BitBtn2")->setFocus(Qt::TabFocusReason);
        QCOMPARE(TabRound(true),
                 (QStringList{"AParos", "dsiplord", "hetselect", "szerkesztes", "exitbutton", "menubutton", "BitBtn1",
                              "BitBtn2"}));
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // The focused button is pressed by Space and by Enter, as by a click.
    void spaceAndEnterPressTheButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("editing");   // before the key
        QTest::addColumn<char>("weekShown"); // before the key
        QTest::addColumn<QString>("mode");   // after it: "editing", "viewing" or "closed"
        QTest::addColumn<char>("letter");    // in the top right corner
        QTest::addColumn<char>("gridWeek");  // whose texts the grid shows
        const int space = Qt::Key_Space, enter = Qt::Key_Return;
        QTest::newRow("week button, Space") << "hetselect" << space << false << 'A' << "viewing" << 'B' << 'B';
        QTest::newRow("week button, Enter") << "hetselect" << enter << false << 'B' << "viewing" << 'A' << 'A';
        QTest::newRow("week button editing, keypad Enter")
            << "hetselect" << int(Qt::Key_Enter) << true << 'A' << "editing" << 'B' << 'B';
        QTest::newRow("edit button, Space") << "szerkesztes" << space << false << 'A' << "editing" << 'A' << 'A';
        QTest::newRow("edit button, Enter") << "szerkesztes" << enter << true << 'A' << "viewing" << 'A' << 'A';
        QTest::newRow("exit button, Space") << "exitbutton" << space << false << 'A' << "closed" << 'A' << 'A';
        QTest::newRow("exit button, Enter") << "exitbutton" << enter << false << 'A' << "closed" << 'A' << 'A';
        QTest::newRow("A:= B, Space") << "BitBtn1" << space << true << 'A' << "editing" << 'A' << 'B';
        QTest::newRow("B:= A, Enter") << "BitBtn2" << enter << true << 'B' << "editing" << 'B' << 'A';
    }
    void spaceAndEnterPressTheButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(bool, editing);
        QFETCH(char, weekShown);
        QFETCH(QString, mode);
        QFETCH(char, letter);
        QFETCH(char, gridWeek);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        if (editing) Button(*form, "szerkesztes")->click();
        if (weekShown == 'B') Button(*form, "hetselect")->click();
        QCOMPARE(Label(*form, "hetl")->text(), QString(QLatin1Char(weekShown)));

        TFancyButton* pressed = Button(*form, qPrintable(button));
        pressed->setFocus(Qt::TabFocusReason);
        QCOMPARE(FocusName(), button);
        QTest::keyClick(pressed, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

        QCOMPARE(Boxes.Asked, QStringList());
        if (mode == "closed") {
            QVERIFY(!form->isVisible());
            return;
        }
        QVERIFY(form->isVisible());
        QCOMPARE(Mode(*form), mode);
        QCOMPARE(Label(*form, "hetl")->text(), QString(QLatin1Char(letter)));
        QCOMPARE(GridTexts(*form), WeekTexts(gridWeek));
    }

    // The menu key and Shift+F10 open the language menu over the focused control (over
    // the current cell in the grid); Escape closes it, and the arrows and Enter choose.
    void menuKeyOpensTheLanguageMenu_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("shiftF10");
        QTest::newRow("grid, menu key") << "dsiplord" << false;
        QTest::newRow("grid, Shift+F10") << "dsiplord" << true;
        QTest::newRow("week button, menu key") << "hetselect" << false;
        QTest::newRow("exit button, Shift+F10") << "exitbutton" << true;
    }
    void menuKeyOpensTheLanguageMenu() {
        QFETCH(QString, control);
        QFETCH(bool, shiftF10);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QWidget* focused = Find(*form, qPrintable(control));
        focused->setFocus(Qt::TabFocusReason);
        QRect over = focused->rect().translated(focused->mapToGlobal(QPoint(0, 0)));
        if (auto* grid = qobject_cast<TStringGrid*>(focused)) {
            grid->SetCurrentCell(2, 4);
            const QRect cell = grid->CellRect(2, 4);
            over = cell.translated(grid->viewport()->mapToGlobal(QPoint(0, 0)));
        }
        auto openMenu = [&] {
            if (shiftF10)
                QTest::keyClick(focused, Qt::Key_F10, Qt::ShiftModifier);
            else
                QTest::keyClick(focused, Qt::Key_Menu);
        };

        openMenu();
        QMenu* menu = Find<QMenu>(*form, "PopupMenu1"); // made when it first opens
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->activeAction(), Find<QAction>(*form, "Magyar1")); // lit, and read out
        // Over the control: where the screen's edge leaves no room below, the menu moves up.
        QVERIFY2(over.left() <= menu->x() && menu->x() <= over.right() && menu->geometry().intersects(over),
                 qPrintable(QStringLiteral("menu at %1,%2").arg(menu->x()).arg(menu->y())));
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!menu->isVisible());
        QCOMPARE(FocusName(), control);
        QCOMPARE(Dir->Setting(KeyLanguage), std::string("<missing>")); // nothing chosen

        openMenu();
        QVERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(!menu->isVisible());
        QCOMPARE(Dir->Setting(KeyLanguage), std::string("English"));
        QCOMPARE(Label(*form, "l1")->text(), Lang("English", DayName(1)));
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // Ctrl+Tab and Ctrl+Shift+Tab leave the grid from an open cell editor too, keeping
    // what was typed.
    void ctrlTabLeavesAnOpenEditor_data() {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("reached");
        QTest::newRow("Ctrl+Tab") << true << "hetselect";
        QTest::newRow("Ctrl+Shift+Tab") << false << "AParos"; // the checked letter: a new user's week A
    }
    void ctrlTabLeavesAnOpenEditor() {
        QFETCH(bool, forward);
        QFETCH(QString, reached);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 2, 3, QStringLiteral("Kémia"), false));
        QWidget* editor = Grid(*form)->CellEditor(2, 3);
        QVERIFY(editor);
        if (forward)
            QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
        else
            QTest::keyClick(editor, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();

        QCOMPARE(FocusName(), reached);
        QVERIFY(!Grid(*form)->CellEditor(2, 3));
        QCOMPARE(CellText(*form, 2, 3), QStringLiteral("Kémia"));
        QCOMPARE(CellText(*form, 3, 3), WeekTexts('A')[3 * 7 + 3]); // not typed on in the next cell
        QVERIFY(form->IsModified());
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // Escape and Enter in an open cell editor cancel and commit the cell, as they do
    // everywhere in Qt; neither reaches a button or the menu.
    void escapeAndEnterInACell() {
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 1, 1, QStringLiteral("Elvetett"), false));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(CellText(*form, 1, 1), WeekTexts('A')[1 * 7 + 1]);
        QVERIFY(TypeInCell(*form, 2, 2, QStringLiteral("Megtartott"), false));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(CellText(*form, 2, 2), QStringLiteral("Megtartott"));
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        const auto* menu = form->findChild<QMenu*>(QStringLiteral("PopupMenu1")); // made when it first opens
        QVERIFY(!menu || !menu->isVisible());
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // An '&' in a language text makes the letter after it an Alt key of its button or
    // radio button; the shipped texts have none, so no letter presses anything there.
    void altKeysOnlyWhereTheTextsHaveThem_data() {
        QTest::addColumn<bool>("marked");
        QTest::newRow("texts with '&'") << true;
        QTest::newRow("shipped texts") << false;
    }
    void altKeysOnlyWhereTheTextsHaveThem() {
        QFETCH(bool, marked);
        QByteArray languageFile = Dir->Read(LanguageFile);
        if (marked) {
            for (const char* text : {"00011=Edit", "00009=Finish editing", "00021=Even"}) {
                const QByteArray line(text);
                QByteArray withKey = line;
                withKey.insert(line.indexOf('=') + (line.startsWith("00021") ? 2 : 1), '&'); // E&ven
                QVERIFY(languageFile.contains(line + "\r\n"));
                languageFile.replace(line + "\r\n", withKey + "\r\n");
            }
            Dir->Write(LanguageFile, languageFile);
        }
        Dir->Set(KeyLanguage, "English");
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        TFancyButton* edit = Button(*form, "szerkesztes");
        QCOMPARE(edit->text(), marked ? QStringLiteral("&Edit") : QStringLiteral("Edit"));
        QCOMPARE(AccessibleName(edit), QStringLiteral("Edit"));

        QTest::keyClick(form.get(), Qt::Key_E, Qt::AltModifier);
        if (!marked) {
            // An Alt key shows its button pressed at once and clicks it a moment later.
            QCoreApplication::processEvents();
            QVERIFY(!edit->isDown());
            QCOMPARE(Mode(*form), QStringLiteral("viewing"));
            QCOMPARE(Boxes.Asked, QStringList());
            return;
        }
        QTRY_COMPARE(Mode(*form), QStringLiteral("editing"));
        QTest::keyClick(form.get(), Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(Find<QRadioButton>(*form, "AParos")->isChecked());
        QCOMPARE(Dir->Setting(KeyEvenWeekIsB), std::string("0"));
        // An Alt key, like a click, takes in the typing still in a cell editor first.
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Zene"), false));
        Boxes.Answers = {true};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        QTRY_COMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)});
        QCOMPARE(LessonIn(Dir->Read(DataFile), 'A', 0, 0), QByteArray("Zene"));
        QCOMPARE(Label(*form, "hetl")->text(), QStringLiteral("B")); // the new parity: week 3 is a B week
    }
};

QTEST_MAIN(FormKeyboardTest)
#include "form_keyboard_test.moc"
