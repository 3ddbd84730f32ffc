// The change-for-a-day dialog on its own: what it offers, what it gives back, its undo,
// its keys and what a screen reader hears.
#include "cp1250.hpp"
#include "day_change_dialog.hpp"
#include "dialog_names.hpp"
#include "window_test_support.hpp"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

template <class T> T* Child(QDialog& dialog, const char* name) {
    T* control = dialog.findChild<T*>(QLatin1String(name));
    if (!control) qFatal("no %s in the dialog", name);
    return control;
}

// Tuesday 14 January 2025, and the same lesson a fortnight on, which has a change saved.
std::vector<TDayChangeDate> TwoTuesdays(std::optional<QString> first = std::nullopt) {
    return {{QDate(2025, 1, 14), std::move(first)}, {QDate(2025, 1, 28), QStringLiteral("Fizika 14")}};
}

} // namespace

class DayChangeDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TProgramDir> Dir;

    void Open(TDayChangeDialog& dialog) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

private slots:
    void init() {
        Dir = std::make_unique<TProgramDir>();
        LangFileName = Dir->AnsiPath(LanguageFile);
        CurrentLanguage = "English";
    }
    void cleanup() { Dir.reset(); }

    // It opens on the timetable's lesson, ready to be typed over; OK gives the new text
    // for the cell's date, and "cancelled" gives an empty one.
    void newTextOrCancelled() {
        {
            TDayChangeDialog dialog(nullptr, QStringLiteral("Change"), 2, QStringLiteral("Fizika 12"), TwoTuesdays());
            Open(dialog);
            auto* text = Child<QLineEdit>(dialog, "Text");
            QCOMPARE(text->text(), QStringLiteral("Fizika 12"));
            QVERIFY(text->hasFocus());
            QCOMPARE(text->selectedText(), QStringLiteral("Fizika 12"));
            QVERIFY(Child<QRadioButton>(dialog, "NewText")->isChecked());
            QVERIFY(!Child<QPushButton>(dialog, "Remove")->isEnabled()); // nothing saved for the 14th
            QCOMPARE(Child<QLabel>(dialog, "Heading")->text(),
                     QStringLiteral("2025-01-14 (Tuesday), lesson 3; in the timetable: Fizika 12"));
            QTest::keyClicks(text, QStringLiteral("Kemia, 21 characters!"));
            QCOMPARE(text->text(), QStringLiteral("Kemia, 21 characters")); // a lesson's 20 at most
            QTest::keyClick(text, Qt::Key_Return);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.Choice(), (TDayChangeChoice{QDate(2025, 1, 14), QStringLiteral("Kemia, 21 characters")}));
        }
        {
            TDayChangeDialog dialog(nullptr, QStringLiteral("Change"), 2, QStringLiteral("Fizika 12"), TwoTuesdays());
            Open(dialog);
            Child<QRadioButton>(dialog, "Cancelled")->click();
            QVERIFY(!Child<QLineEdit>(dialog, "Text")->isEnabled());
            dialog.accept();
            QCOMPARE(dialog.Choice(), (TDayChangeChoice{QDate(2025, 1, 14), QString()}));
        }
    }

    // The next date of that weekday and letter can be chosen; a saved change there can be
    // removed, and one on the cell's date shows when the dialog opens.
    void laterDateAndRemoving() {
        {
            TDayChangeDialog dialog(nullptr, QStringLiteral("Change"), 0, QStringLiteral("Matek"), TwoTuesdays());
            Open(dialog);
            auto* date = Child<QComboBox>(dialog, "Date");
            QCOMPARE(date->count(), 2);
            QCOMPARE(date->itemText(1), QStringLiteral("2025-01-28 (Tuesday)"));
            date->setCurrentIndex(1);
            QVERIFY(Child<QPushButton>(dialog, "Remove")->isEnabled());
            QVERIFY(Child<QLabel>(dialog, "Heading")->text().startsWith(QStringLiteral("2025-01-28 (Tuesday)")));
            Child<QPushButton>(dialog, "Remove")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.Choice(), (TDayChangeChoice{QDate(2025, 1, 28), std::nullopt}));
        }
        {
            TDayChangeDialog dialog(nullptr, QStringLiteral("Change"), 0, QStringLiteral("Matek"), TwoTuesdays(QString()));
            Open(dialog);
            QVERIFY(Child<QRadioButton>(dialog, "Cancelled")->isChecked());
            QVERIFY(Child<QPushButton>(dialog, "Remove")->isEnabled());
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
    }

    // Every step goes back: the date, the choice and the typing (a run of typing is one
    // step), by the button and by Ctrl+Z even in the text field; Ctrl+Shift+Z redoes.
    void undoWithinTheDialog() {
        TDayChangeDialog dialog(nullptr, QStringLiteral("Change"), 0, QStringLiteral("Matek"), TwoTuesdays());
        Open(dialog);
        auto* text = Child<QLineEdit>(dialog, "Text");
        auto* date = Child<QComboBox>(dialog, "Date");
        auto* cancelled = Child<QRadioButton>(dialog, "Cancelled");
        auto* undo = Child<QPushButton>(dialog, "Undo");
        QVERIFY(!undo->isEnabled());
        QTest::keyClicks(text, QStringLiteral("Rajz"));
        date->setCurrentIndex(1);
        cancelled->click();
        QVERIFY(undo->isEnabled());

        undo->click();
        QVERIFY(!cancelled->isChecked());
        QCOMPARE(date->currentIndex(), 1);
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(date->currentIndex(), 0);
        QCOMPARE(text->text(), QStringLiteral("Rajz"));
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text->text(), QStringLiteral("Matek"));
        QVERIFY(!undo->isEnabled());
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(text->text(), QStringLiteral("Rajz"));
        dialog.accept();
        QCOMPARE(dialog.Choice(), (TDayChangeChoice{QDate(2025, 1, 14), QStringLiteral("Rajz")}));
    }

    // Tab reaches every control in order; each is named for a screen reader, in the
    // language in use, and the dialog describes the lesson.
    void keyboardAndScreenReader() {
        CurrentLanguage = "Magyar";
        TDayChangeDialog dialog(nullptr, DialogTitle(Text(TText::DayChangeItem)), 4, QStringLiteral("Angol"), TwoTuesdays());
        Open(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Változás erre a napra"));
        // On Linux a combo box is named by its label, which a screen reader finds by their relation.
        auto* date = Child<QComboBox>(dialog, "Date");
        QCOMPARE(date->accessibleName(), Lang(TText::DayChangeDate));
        QStringList labels;
        for (const auto& [label, relation] : QAccessible::queryAccessibleInterface(date)->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        QCOMPARE(labels, QStringList{Lang(TText::DayChangeDate)});
        QCOMPARE(AccessibleName(Child<QLineEdit>(dialog, "Text")), Lang(TText::DayChangeNewText));
        QCOMPARE(AccessibleName(Child<QRadioButton>(dialog, "Cancelled")), Lang(TText::DayChangeCancelled));
        QCOMPARE(AccessibleName(Child<QPushButton>(dialog, "Remove")), Lang(TText::DayChangeRemove));
        QCOMPARE(AccessibleName(Child<QPushButton>(dialog, "Undo")), Lang(TText::DayChangeUndo));
        QCOMPARE(dialog.accessibleDescription(),
                 QStringLiteral("2025-01-14 (Kedd), 5. óra; az órarendben: Angol"));

        // Tab goes round every control, each of them named.
        QSet<QString> visited;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused && focused->window() == &dialog);
            QVERIFY2(!AccessibleName(focused).isEmpty(), qPrintable(focused->objectName()));
            visited << focused->objectName();
        }
        for (const char* name : {"Date", "Text"}) QVERIFY2(visited.contains(name), name);
        // The two choices are one stop; the arrow keys go between them.
        QVERIFY(visited.contains("NewText") || visited.contains("Cancelled"));
        auto* cancelled = Child<QRadioButton>(dialog, "Cancelled");
        cancelled->setFocus();
        QTest::keyClick(cancelled, Qt::Key_Space);
        QVERIFY(cancelled->isChecked());
        QTest::keyClick(cancelled, Qt::Key_Up);
        QVERIFY(Child<QRadioButton>(dialog, "NewText")->isChecked());
    }
};

QTEST_MAIN(DayChangeDialogTest)
#include "day_change_dialog_test.moc"
