// What a screen reader announces: the controls by their captions, the grid's cells
// by day, lesson and text.
#include "window_test_support.hpp"

#include "calendar.hpp"
#include "cp1250.hpp"
#include "day_change_dialog.hpp"
#include "settings.hpp"
#include "tray.hpp"

#include <QAccessible>
#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <QRegularExpression>
#include <QTest>

namespace {

QAccessibleInterface* GridCell(const TForm1& form, int column, int row) {
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid(form));
    return grid && grid->tableInterface() ? grid->tableInterface()->cellAt(row, column) : nullptr;
}

// The cells that tell a screen reader they have the focus, as "column,row".
QStringList FocusedCells(const TForm1& form) {
    QStringList focused;
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
            if (QAccessibleInterface* cell = GridCell(form, column, row); cell && cell->state().focused)
                focused << QStringLiteral("%1,%2").arg(column).arg(row);
    return focused;
}

QString GridName(const QString& language, char week) {
    return Lang(qPrintable(language), TText::ProgramTitle) + " - \"" + QLatin1Char(week) + "\" " +
           Lang(qPrintable(language), TText::WeekWord);
}

// A lesson that Qt would take for markup: shown as such it loses its tags and entity.
const QByteArray Markup = "<b>x</b>&amp;<i>y";
const QString MarkupRendered = QStringLiteral("x&y");

// Every text a widget shows, tips or tells a screen reader, as Qt shows it: a label by
// its format, a tool tip as Qt guesses, an accessible text as the label's interface gives it.
QStringList ShownTexts(QWidget* widget) {
    QStringList texts;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        texts << (rich ? ShownAsToolTip(QStringLiteral("<qt>") + label->text()) : label->text());
    }
    texts << ShownAsToolTip(widget->toolTip());
    // The accessible tree below the widget too: the grid's cells are no widgets of their own.
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* a, int depth) {
        if (!a || depth > 3) return;
        for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            texts << a->text(t);
        for (int i = 0; i < a->childCount(); ++i)
            if (QAccessibleInterface* child = a->child(i); child && (!child->object() || !child->object()->isWidgetType())) walk(child, depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(widget), 0);
    return texts;
}

// Fails on a text that shows the lesson as markup; counts those that show it as it is.
int CheckShownAsItIs(const QString& where) {
    int found = 0;
    for (QWidget* widget : QApplication::allWidgets())
        for (const QString& text : ShownTexts(widget)) {
            if (text.contains(MarkupRendered)) {
                qWarning("%s: %s shows \"%s\"", qPrintable(where), qPrintable(widget->objectName()), qPrintable(text));
                return -1;
            }
            found += text.contains(QString::fromLatin1(Markup));
        }
    return found;
}

} // namespace

class FormAccessTest : public TFormTest {
    Q_OBJECT

private slots:
    // A lesson that looks like markup, in every lesson of both weeks, with a screen reader
    // on: every widget of the window, of the day-change dialog and the tray's tool tip
    // show and tell it by its characters.
    void markupInALessonIsShownAsItIs() {
        QAccessible::setActive(true);
        QByteArray file = TwoWeekDataFile();
        for (char week : {'A', 'B'})
            for (int day = 0; day < 5; ++day)
                for (int lesson = 0; lesson < 7; ++lesson) PutLesson(file, week, day, lesson, Markup);
        Dir->Write(DataFile, file);
        Dir->Write(SettingsFile, QByteArray("[Default]\r\nDBFN=") + QFile::encodeName(Dir->Path(DataFile)) +
                                     "\r\n[Csenget\xE9s]\r\n1=08:00-08:45\r\n2=08:55-09:40\r\n");
        Dir->Clock = [] { return TMoment{TestToday, {8, 10, 0}}; };
        auto form = StartForm(Boxes, *Dir);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(CheckShownAsItIs(QStringLiteral("window")) > 0);

        int inDialog = -1;
        bool headingAsItIs = false;
        auto* timer = new QTimer(form.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto* dialog = dynamic_cast<TDayChangeDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer->stop();
            inDialog = CheckShownAsItIs(QStringLiteral("day change"));
            const auto* heading = dialog->findChild<QLabel*>(QStringLiteral("Heading"));
            headingAsItIs = heading && heading->text().contains(QString::fromLatin1(Markup)) &&
                            ShownTexts(const_cast<QLabel*>(heading)).first() == heading->text();
            dialog->reject();
        });
        timer->start();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(Grid(*form), Qt::Key_F2);
        QTRY_VERIFY(inDialog != -1 || !timer->isActive());
        QVERIFY(inDialog > 0);
        QVERIFY2(headingAsItIs, "the dialog's heading names the lesson as it is");

        TTray tray(form.get());
        tray.SetLessons(FromAnsi(Markup.toStdString()), QString());
        QCOMPARE(ShownAsToolTip(tray.Icon()->toolTip()), QString::fromLatin1(Markup));
    }

    // Every control of the window, shown or hidden, is announced by the caption it
    // shows; the arrow by today's name, the grid by the week it shows.
    void controlNames_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("editing");
        QTest::newRow("Magyar, viewing") << "Magyar" << false;
        QTest::newRow("English, viewing") << "English" << false;
        QTest::newRow("Magyar, editing") << "Magyar" << true;
        QTest::newRow("English, editing") << "English" << true;
    }
    void controlNames() {
        QFETCH(QString, language);
        QFETCH(bool, editing);
        Dir->Set(KeyLanguage, language.toStdString());
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        if (editing) Button(*form, "szerkesztes")->click();
        QCOMPARE(Mode(*form), QString::fromLatin1(editing ? "editing" : "viewing"));
        QCOMPARE(Label(*form, "l1")->text(), Lang(qPrintable(language), DayName(1)));

        QStringList seen;
        QGroupBox* parityBox = Find<QGroupBox>(*form, "ParosParatlan");
        for (QWidget* control : form->findChildren<QWidget*>()) {
            if (control->isWindow() || (control->parentWidget() != form.get() && control->parentWidget() != parityBox))
                continue; // the menu, and the grid's own parts
            QString expected;
            if (control->objectName() == "oramarker") { // no lesson times: nothing marked, nothing said
                QVERIFY(control->isHidden());
                QCOMPARE(AccessibleName(control), QString());
                seen << control->objectName();
                continue;
            }
            // Nothing followed: the time of a publication and its check's mark are hidden, and silent;
            // so is the note of a week to come on a school day.
            if (control->objectName() == "Frissitve" || control->objectName() == "FrissitesHiba" ||
                control->objectName() == "hetkezdet") {
                QVERIFY(control->isHidden());
                QCOMPARE(AccessibleName(control), QString());
                seen << control->objectName();
                continue;
            }
            if (control == Label(*form, "nyil"))
                expected = Lang(qPrintable(language), DayName(3));
            else if (control == Grid(*form))
                expected = GridName(language, 'A');
            else if (auto* label = qobject_cast<QLabel*>(control))
                expected = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                expected = button->text();
            else if (auto* box = qobject_cast<QGroupBox*>(control))
                expected = box->title();
            QVERIFY2(!expected.isEmpty(), qPrintable(control->objectName()));
            QCOMPARE(AccessibleName(control) + " <- " + control->objectName(),
                     expected + " <- " + control->objectName());
            seen << control->objectName();
        }
        QStringList controls{"menubutton", "hetselect",     "szerkesztes", "exitbutton", "BitBtn1",  "BitBtn2", "dsiplord", "hetl",
                             "Label9",        "nyil",        "l1",         "l2",       "l3",      "l4",       "l5",
                             "Label2",        "Label3",      "Label4",     "Label5",   "Label6",  "Label7",   "Label8",
                             "ParosParatlan", "AParos",      "AParatlan",  "oramarker", "Frissitve", "FrissitesHiba", "hetkezdet"};
        seen.sort(); // every one was looked at
        controls.sort();
        QCOMPARE(seen, controls);
    }

    // The window is a frame named by its title, as a main window is.
    void windowIsAFrame() {
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), form->windowTitle());
    }

    // The copy buttons say what they do, in the language shown.
    void copyButtonsAreDescribed_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Magyar") << "Magyar";
        QTest::newRow("English") << "English";
    }
    void copyButtonsAreDescribed() {
        QFETCH(QString, language);
        Dir->Set(KeyLanguage, language.toStdString());
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        const QString hint = Lang(qPrintable(language), TText::CopyWeekHint);
        QCOMPARE(Button(*form, "BitBtn1")->accessibleDescription(),
                 QString(hint).replace("%1", "B").replace("%2", "A"));
        QCOMPARE(Button(*form, "BitBtn2")->accessibleDescription(),
                 QString(hint).replace("%1", "A").replace("%2", "B"));
    }

    // Pressed, the week button names the other week in its caption; in its description
    // it names the week now shown, which the reader hears, as the focus stays on it.
    void weekButtonTellsTheWeekShown_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("viewing") << false;
        QTest::newRow("editing") << true;
    }
    void weekButtonTellsTheWeekShown() {
        QFETCH(bool, editing);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        if (editing) Button(*form, "szerkesztes")->click();
        TFancyButton* week = Button(*form, "hetselect");
        week->setFocus(Qt::TabFocusReason);
        QCOMPARE(week->accessibleDescription(), GridName("Magyar", 'A'));
        for (char shown : {'B', 'A'}) {
            QTest::keyClick(week, Qt::Key_Space);
            QCOMPARE(Label(*form, "hetl")->text(), QString(QLatin1Char(shown)));
            QCOMPARE(AccessibleName(week).left(4),
                     QStringLiteral("\"%1\" ").arg(QLatin1Char(shown == 'A' ? 'B' : 'A')));
            QCOMPARE(QAccessible::queryAccessibleInterface(week)->text(QAccessible::Description),
                     GridName("Magyar", shown));
            QVERIFY(week->hasFocus());
        }
    }

    // The grid is a table of its 35 cells alone, numbered row by row; no cell offers an
    // action, and nothing asks for a cell that is not there. The viewport, where the cell
    // editor lies, stands for the grid.
    void gridIsATableOfItsCells() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QAccessible")));
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        TStringGrid* grid = Grid(*form);
        for (QObject* object : {static_cast<QObject*>(grid), static_cast<QObject*>(grid->viewport())}) {
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(object);
            QVERIFY(table && table->tableInterface());
            QCOMPARE(table->role(), QAccessible::Table);
            QCOMPARE(table->childCount(), 35);
            for (int i = 0; i <= table->childCount(); ++i) {
                QAccessibleInterface* cell = table->child(i);
                if (i == table->childCount()) {
                    QVERIFY(!cell);
                    break;
                }
                QVERIFY(cell && cell->tableCellInterface());
                QCOMPARE(cell->role(), QAccessible::Cell);
                QCOMPARE(cell->tableCellInterface()->columnIndex(), i % 5);
                QCOMPARE(cell->tableCellInterface()->rowIndex(), i / 5);
                QCOMPARE(table->indexOfChild(cell), i);
                QCOMPARE(cell->text(QAccessible::Name), CellName(*form, i % 5, i / 5));
                QVERIFY(!cell->actionInterface()); // no "Toggle"
            }
            QVERIFY(!table->tableInterface()->cellAt(7, 0));
            QVERIFY(!table->tableInterface()->cellAt(0, 5));
        }
    }

    // Only the grid's current cell is focused, and only while the grid has the focus:
    // leaving by Tab from the last cell, with or without an open editor, leaves no cell
    // focused; coming back finds the same cell.
    void focusedCellOnlyWhileTheGridHasTheFocus_data() {
        QTest::addColumn<bool>("editorOpen");
        QTest::newRow("viewing") << false;
        QTest::newRow("editor open") << true;
    }
    void focusedCellOnlyWhileTheGridHasTheFocus() {
        QFETCH(bool, editorOpen);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        TStringGrid* grid = Grid(*form);
        if (editorOpen) {
            Button(*form, "szerkesztes")->click();
            grid->setFocus(Qt::TabFocusReason);
        }
        grid->SetCurrentCell(4, 6);
        QCOMPARE(FocusedCells(*form), QStringList{"4,6"});
        if (editorOpen) QVERIFY(TypeInCell(*form, 4, 6, QStringLiteral("Rajz"), false));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Button(*form, "hetselect"));
        QCOMPARE(FocusedCells(*form), QStringList());
        if (editorOpen) QCOMPARE(CellText(*form, 4, 6), QStringLiteral("Rajz"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->CurrentCell(), (TGridCell{4, 6}));
        QCOMPARE(FocusedCells(*form), QStringList{"4,6"});
    }

    // The grid's description tells a screen reader user its keys, in the language shown.
    void gridDescriptionNamesItsKeys_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word"); // for undo
        QTest::newRow("Magyar") << "Magyar"
                                << "visszavonás";
        QTest::newRow("English") << "English"
                                 << "undoes";
    }
    void gridDescriptionNamesItsKeys() {
        QFETCH(QString, language);
        QFETCH(QString, word);
        Dir->Set(KeyLanguage, language.toStdString());
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid(*form));
        QVERIFY(grid);
        const QString description = grid->text(QAccessible::Description);
        for (const char* key : {"Ctrl+C", "Ctrl+Insert", "Ctrl+V", "Shift+Insert", "Delete", "Ctrl+X", "Ctrl+Z",
                                "Ctrl+Shift+Z", "Ctrl+Y", "Ctrl+Shift"})
            QVERIFY2(description.contains(QLatin1String(key)), key);
        QVERIFY2(description.contains(word), qPrintable(description));
    }

    // A cell is "<day> <lesson>: <text>" in the language shown, today's day marked as
    // today, whatever brought its text there, while the text itself stays the lesson
    // alone. Steps: "week" (the week button), "edit" (into edit mode), "type" (Matematika
    // into Tuesday's third lesson), "save" (leave edit mode, saving), a language from the menu.
    void cellNames_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("language"); // shown at the end
        QTest::addColumn<char>("week");
        QTest::addColumn<QString>("typedCellName"); // when Matematika is on screen
        QTest::newRow("at start") << QStringList() << "Magyar" << 'A' << QString();
        QTest::newRow("other week") << QStringList{"week"} << "Magyar" << 'B' << QString();
        QTest::newRow("typed") << QStringList{"edit", "type"} << "Magyar" << 'A' << "Kedd 3: Matematika";
        QTest::newRow("typed in week B") << QStringList{"edit", "week", "type"} << "Magyar" << 'B'
                                         << "Kedd 3: Matematika";
        QTest::newRow("typed, away and back")
            << QStringList{"edit", "type", "week", "week"} << "Magyar" << 'A' << "Kedd 3: Matematika";
        QTest::newRow("English") << QStringList{"English"} << "English" << 'A' << QString();
        QTest::newRow("English, other week") << QStringList{"English", "week"} << "English" << 'B' << QString();
        QTest::newRow("English, typed") << QStringList{"English", "edit", "type"} << "English" << 'A'
                                        << "Tuesday 3: Matematika";
        QTest::newRow("English chosen while editing")
            << QStringList{"edit", "type", "English"} << "Magyar" << 'A' << "Kedd 3: Matematika";
        QTest::newRow("English chosen while editing, saved")
            << QStringList{"edit", "type", "English", "save"} << "English" << 'A' << "Tuesday 3: Matematika";
        QTest::newRow("English, then Magyar") << QStringList{"English", "Magyar"} << "Magyar" << 'A' << QString();
    }
    void cellNames() {
        QFETCH(QStringList, steps);
        QFETCH(QString, language);
        QFETCH(char, week);
        QFETCH(QString, typedCellName);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);

        for (const QString& step : steps) {
            if (step == "week") {
                Button(*form, "hetselect")->click();
            } else if (step == "edit") {
                Button(*form, "szerkesztes")->click();
            } else if (step == "type") {
                QVERIFY(TypeInCell(*form, 1, 2, QStringLiteral("Matematika"), false));
                QWidget* editor = Grid(*form)->CellEditor(1, 2);
                QVERIFY(editor);
                QCOMPARE(AccessibleName(editor), Label(*form, "l2")->text() + " 3"); // the text is the editor's value
                QTest::keyClick(editor, Qt::Key_Return);
                QCoreApplication::processEvents();
            } else if (step == "save") {
                Boxes.Answers = {true};
                Button(*form, "szerkesztes")->click();
                QCOMPARE(Boxes.Asked.size(), 1); // the save question
                QCOMPARE(Mode(*form), QStringLiteral("viewing"));
            } else {
                QVERIFY(step == "English" || step == "Magyar");
                Find<QAction>(*form, step == "English" ? "Angol1" : "Magyar1")->trigger();
            }
        }

        QCOMPARE(Label(*form, "hetl")->text(), QString(QLatin1Char(week)));
        QCOMPARE(Label(*form, "l2")->text(), Lang(qPrintable(language), DayName(2)));
        QStringList texts = WeekTexts(week);
        if (!typedCellName.isEmpty()) texts[1 * 7 + 2] = QStringLiteral("Matematika");
        QCOMPARE(GridTexts(*form), texts);
        QStringList names, expected;
        for (int day = 0; day < 5; ++day)
            for (int lesson = 0; lesson < 7; ++lesson) {
                names << CellName(*form, day, lesson);
                QString dayName = Lang(qPrintable(language), DayName(day + 1));
                if (day + 1 == IsoWeekday(TestToday)) // Wednesday
                    dayName = Lang(qPrintable(language), TText::TodayColumn).replace("%1", dayName);
                expected << QStringLiteral("%1 %2: %3").arg(dayName).arg(lesson + 1).arg(texts[day * 7 + lesson]);
            }
        QCOMPARE(names, expected);
        if (!typedCellName.isEmpty()) QCOMPARE(CellName(*form, 1, 2), typedCellName);
        QCOMPARE(AccessibleName(Grid(*form)), GridName(language, week));
        // Only the typing counts as a change, and only until it is saved.
        QCOMPARE(form->IsModified(), steps.contains("type") && !steps.contains("save"));
    }
};

QTEST_MAIN(FormAccessTest)
#include "form_access_test.moc"
