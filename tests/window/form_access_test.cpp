// What a screen reader announces: the controls by their captions, the grid's cells
// by day, lesson and text.
#include "window_test_support.hpp"

#include "settings.hpp"

#include <QAccessible>
#include <QTest>

namespace {

QString CellName(const TForm1& form, int column, int row) {
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid(form));
    QAccessibleInterface* cell = grid && grid->tableInterface() ? grid->tableInterface()->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

QString GridName(const QString& language, char week) {
    return Lang(qPrintable(language), TText::ProgramTitle) + " - \"" + QLatin1Char(week) + "\" " +
           Lang(qPrintable(language), TText::WeekWord);
}

} // namespace

class FormAccessTest : public TFormTest {
    Q_OBJECT

private slots:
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
        auto form = StartForm(Boxes);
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
        QStringList controls{"hetselect",     "szerkesztes", "exitbutton", "BitBtn1",  "BitBtn2", "dsiplord", "hetl",
                             "Label9",        "nyil",        "l1",         "l2",       "l3",      "l4",       "l5",
                             "Label2",        "Label3",      "Label4",     "Label5",   "Label6",  "Label7",   "Label8",
                             "ParosParatlan", "AParos",      "AParatlan",  "oramarker"};
        seen.sort(); // every one was looked at
        controls.sort();
        QCOMPARE(seen, controls);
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
        auto form = StartForm(Boxes);
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid(*form));
        QVERIFY(grid);
        const QString description = grid->text(QAccessible::Description);
        for (const char* key : {"Ctrl+C", "Ctrl+Insert", "Ctrl+V", "Shift+Insert", "Delete", "Ctrl+X", "Ctrl+Z",
                                "Ctrl+Shift+Z", "Ctrl+Y", "Ctrl+Shift"})
            QVERIFY2(description.contains(QLatin1String(key)), key);
        QVERIFY2(description.contains(word), qPrintable(description));
    }

    // A cell is "<day> <lesson>: <text>" in the language shown, whatever brought its
    // text there, while the text itself stays the lesson alone. Steps: "week" (the
    // week button), "edit" (into edit mode), "type" (Matematika into Tuesday's third
    // lesson), "save" (leave edit mode, saving), a language from the menu.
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
        auto form = StartForm(Boxes);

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
                expected << QStringLiteral("%1 %2: %3")
                                .arg(Lang(qPrintable(language), DayName(day + 1)))
                                .arg(lesson + 1)
                                .arg(texts[day * 7 + lesson]);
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
