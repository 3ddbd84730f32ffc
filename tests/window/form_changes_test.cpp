// Changes for one date in the window, with a set clock: shown over the timetable on
// their date only, made and removed with F2 and the menu item, aged out at the next
// save, told of when the file is bad; and the calendar file kept up to date.
#include "window_test_support.hpp"

#include "calendar_export.hpp"
#include "cp1250.hpp"
#include "day_change_dialog.hpp"
#include "day_changes.hpp"
#include "lesson_clock.hpp"
#include "lesson_marker.hpp"
#include "publication.hpp"
#include "publish_dialog.hpp"
#include "settings.hpp"
#include "looks.hpp"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Tuesday 14 January 2025; a fortnight later the same letter is shown again.
constexpr TDate Tuesday{2025, 1, 14};
constexpr TDate FortnightLater{2025, 1, 28};
// Lessons 1 to 3 timed; the clock stands at 09:10, in lesson 2.
const char* const Times = "[Csenget\xE9s]\r\n1=08:00-08:45\r\n2=08:55-09:40\r\n3=09:50-10:35\r\n";

QModelIndex Index(const TForm1& form, int column, int row) {
    return static_cast<const QAbstractItemView*>(Grid(form))->model()->index(row, column);
}

// "plain", or how the cell is marked as changed: its colour and whether it is struck through.
QString Look(const TForm1& form, int column, int row) {
    const QModelIndex index = Index(form, column, row);
    const QVariant colour = index.data(Qt::ForegroundRole), font = index.data(Qt::FontRole);
    if (!colour.isValid() && !font.isValid()) return QStringLiteral("plain");
    QString look = colour.value<QBrush>().color() == ChangedLesson ? QStringLiteral("changed") : QStringLiteral("other colour");
    if (font.isValid() && font.value<QFont>().strikeOut()) look += QStringLiteral(", struck");
    return look;
}

QString Shown(const TForm1& form, int column, int row) { return Index(form, column, row).data().toString(); }

QString MarkerText(const TForm1& form) { return AccessibleName(Find<TLessonMarker>(form, "oramarker")); }

QString Hint(const QString& lesson, const QString& change) { return Worded(TText::DayChangeHint, {lesson, change}); }

// The lesson of the two-week file at that place, as the window shows it.
QString Lesson(char week, int day, int lesson) { return WeekTexts(week)[day * 7 + lesson]; }


// Picks the dialog's n-th date, and types a text or cancels the lesson.
std::function<void(TDayChangeDialog*)> Change(int date, const QString& text, QStringList* dates = nullptr) {
    return [=](TDayChangeDialog* dialog) {
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("Date"));
        if (dates)
            for (int i = 0; i < box->count(); ++i) *dates << box->itemText(i);
        box->setCurrentIndex(date);
        if (text.isEmpty()) {
            dialog->findChild<QRadioButton*>(QStringLiteral("Cancelled"))->click();
        } else {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Text"));
            edit->selectAll();
            for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        dialog->accept();
    };
}

// The events of an iCalendar file as the real parser reads them: "start<TAB>summary<TAB>status".
QStringList CalendarEvents(const QString& file) {
    QProcess python;
    python.start(QStringLiteral(PELVANTO_PYTHON), {QStringLiteral(PELVANTO_ICS_EVENTS), file});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {QStringLiteral("<parser failed: %1>").arg(QString::fromUtf8(python.readAllStandardError()))};
    QStringList events;
    for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        events << fields.value(0) + '\t' + fields.value(2) + '\t' + fields.value(7);
    }
    return events;
}

// F2 on the grid, once the window is active again after a dialog, as it is for the user.
void PressF2(TForm1& form) {
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) qWarning("the window did not become active");
    QTest::keyClick(Grid(form), Qt::Key_F2);
}

} // namespace

class FormChangesTest : public TFormTest {
    Q_OBJECT

    TDate Now{};
    void SetNow(TDate date) {
        Now = date;
        Dir->Clock = [this] { return TMoment{Now, {9, 10, 0}}; };
    }
    void Tick(TForm1& form) { Find<TLessonClock>(form, "LessonClock")->Wake(); }
    void Start() {
        Dir->Write(DataFile, TwoWeekDataFile());
        Dir->Write(SettingsFile, QByteArray("[Default]\r\nDBFN=") + QFile::encodeName(Dir->Path(DataFile)) + "\r\n" + Times);
    }
    QByteArray ChangesFile() const { return Dir->Read(QString::fromLatin1(DayChangesName)); }

private slots:

    // Lesson 2 taught by another, lesson 3 cancelled, on this Tuesday: the text, the
    // colour, the names read out and the marker say so on that date, and nowhere else.
    void shownOnTheirDateOnly() {
        Start();
        Dir->Write(DayChangesName, "[2025-01-14]\r\n2=Fizika 12\r\n3=\r\n[2025-01-15]\r\n1=Rajz\r\n");
        SetNow(Tuesday);
        auto form = StartForm(Boxes, *Dir);
        const char letter = Label(*form, "hetl")->text()[0].toLatin1();
        const QString lesson2 = Lesson(letter, 1, 1), lesson3 = Lesson(letter, 1, 2);

        QCOMPARE(Shown(*form, 1, 1), QStringLiteral("Fizika 12"));
        QCOMPARE(Look(*form, 1, 1), QStringLiteral("changed"));
        QCOMPARE(Shown(*form, 1, 2), lesson3); // struck through, still readable
        QCOMPARE(Look(*form, 1, 2), QStringLiteral("changed, struck"));
        QCOMPARE(Shown(*form, 2, 0), QStringLiteral("Rajz"));
        QCOMPARE(Look(*form, 1, 0), QStringLiteral("plain"));
        QCOMPARE(Grid(*form)->Cell(1, 1), lesson2); // the timetable stays underneath
        QCOMPARE(CellName(*form, 1, 1), Grid(*form)->CellPlace(1, 1) + ": Fizika 12. " + Hint(lesson2, "Fizika 12"));
        QCOMPARE(CellName(*form, 1, 2),
                 Grid(*form)->CellPlace(1, 2) + ": " + lesson3 + ". " + Hint(lesson3, Lang(TText::DayChangeCancelled)));
        QCOMPARE(ShownAsToolTip(Index(*form, 1, 1).data(Qt::ToolTipRole).toString()), Hint(lesson2, "Fizika 12"));
        QVERIFY2(MarkerText(*form).endsWith(". " + Hint(lesson2, "Fizika 12")), qPrintable(MarkerText(*form)));

        // Drawn in the colour of its own: the changed cell has it, its neighbour does not.
        const QImage shot = Grid(*form)->viewport()->grab().toImage();
        auto hasColour = [&shot](const QRect& cell) {
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (shot.pixelColor(x, y) == ChangedLesson) return true;
            return false;
        };
        QVERIFY(hasColour(Grid(*form)->CellRect(1, 1)));
        QVERIFY(!hasColour(Grid(*form)->CellRect(1, 3)));

        // The other letter's week is other dates; the printed page is the timetable.
        Button(*form, "hetselect")->click();
        QCOMPARE(Look(*form, 1, 1), QStringLiteral("plain"));
        QCOMPARE(Look(*form, 2, 0), QStringLiteral("plain"));
        Button(*form, "hetselect")->click();
        QCOMPARE(Shown(*form, 1, 1), QStringLiteral("Fizika 12"));

        // Edit mode edits the timetable itself.
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(Shown(*form, 1, 1), lesson2);
        QCOMPARE(Look(*form, 1, 2), QStringLiteral("plain"));
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Shown(*form, 1, 1), QStringLiteral("Fizika 12"));

        // The same weekday a fortnight later, the same letter: the timetable again.
        SetNow(FortnightLater);
        Tick(*form);
        QCOMPARE(Label(*form, "hetl")->text()[0].toLatin1(), letter);
        for (int column = 0; column < 5; ++column)
            for (int row = 0; row < 7; ++row) QCOMPARE(Look(*form, column, row), QStringLiteral("plain"));
        QCOMPARE(Shown(*form, 1, 1), lesson2);
        QVERIFY2(!MarkerText(*form).contains(Hint(lesson2, "Fizika 12")), qPrintable(MarkerText(*form)));
        QCOMPARE(CellName(*form, 1, 1), Grid(*form)->CellPlace(1, 1) + ": " + lesson2);
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // F2 and the menu item open the dialog for the keyboard's cell: a later date of that
    // weekday and letter, the cell's own date, then the change removed. Each save leaves
    // out what is more than 30 days old.
    void madeAndRemovedFromTheWindow() {
        Start();
        Dir->Write(DayChangesName, "[2024-12-10]\r\n1=R\xE9gi\r\n[2024-12-20]\r\n1=Maradt\r\n");
        SetNow(Tuesday);
        auto form = StartForm(Boxes, *Dir);
        const char letter = Label(*form, "hetl")->text()[0].toLatin1();
        const QString own = Lesson(letter, 2, 3);
        Grid(*form)->setFocus();
        Grid(*form)->SetCurrentCell(2, 3); // Wednesday 15 January, lesson 4
        QStringList dates;
        AnswerDialog<TDayChangeDialog>(form.get(), Change(1, QString(), &dates));
        PressF2(*form);
        QCOMPARE(dates.value(0), DayChangeDateText(QDate(2025, 1, 15)));
        QCOMPARE(dates.value(1), DayChangeDateText(QDate(2025, 1, 29)));
        QByteArray file = ChangesFile();
        QVERIFY2(file.contains("[2025-01-29]\r\n4=\r\n"), file.constData());
        QVERIFY2(!file.contains("2024-12-10"), file.constData()); // 35 days old
        QVERIFY2(file.contains("[2024-12-20]\r\n1=Maradt\r\n"), file.constData());
        QCOMPARE(Look(*form, 2, 3), QStringLiteral("plain")); // a date of a later week

        AnswerDialog<TDayChangeDialog>(form.get(), Change(0, FromAnsi("K\xE9mia")));
        MenuItem(*form, "DayChange1")->trigger();
        QVERIFY2(ChangesFile().contains("[2025-01-15]\r\n4=K\xE9mia\r\n"), ChangesFile().constData());
        QCOMPARE(Shown(*form, 2, 3), FromAnsi("K\xE9mia"));
        QCOMPARE(Look(*form, 2, 3), QStringLiteral("changed"));
        QCOMPARE(CellName(*form, 2, 3), Grid(*form)->CellPlace(2, 3) + ": " + FromAnsi("K\xE9mia") + ". " +
                                            Hint(own, FromAnsi("K\xE9mia")));

        // The dialog starts from the change saved; Remove takes it away.
        QString startText;
        AnswerDialog<TDayChangeDialog>(form.get(), [&startText](TDayChangeDialog* dialog) {
            startText = dialog->findChild<QLineEdit*>(QStringLiteral("Text"))->text();
            dialog->findChild<QPushButton*>(QStringLiteral("Remove"))->click();
        });
        PressF2(*form);
        QCOMPARE(startText, FromAnsi("K\xE9mia"));
        QVERIFY2(!ChangesFile().contains("2025-01-15"), ChangesFile().constData());
        QCOMPARE(Shown(*form, 2, 3), own);
        QCOMPARE(Look(*form, 2, 3), QStringLiteral("plain"));

        // Another window's change since is kept by the next save.
        QFile::remove(Dir->Path(DayChangesName));
        Dir->Write(DayChangesName, "[2025-01-16]\r\n1=M\xE1sik\r\n");
        AnswerDialog<TDayChangeDialog>(form.get(), Change(0, QStringLiteral("Ének")));
        PressF2(*form);
        file = ChangesFile();
        QVERIFY2(file.contains("[2025-01-16]\r\n1=M\xE1sik\r\n") && file.contains("4=\xC9nek\r\n"), file.constData());

        // In edit mode F2 opens the cell's editor, and the item is off.
        Button(*form, "szerkesztes")->click();
        QVERIFY(!MenuItem(*form, "DayChange1")->isEnabled());
        QVERIFY(OpenEditor(*form, 2, 3) != nullptr);
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // The change is for the cell the user sees selected, however it was chosen: a cell
    // clicked with the mouse, then F2 or the menu item.
    void forTheCellClicked() {
        Start();
        SetNow(Tuesday);
        auto form = StartForm(Boxes, *Dir);
        for (const int day : {0, 2, 4}) {
            QTest::mouseClick(Grid(*form)->viewport(), Qt::LeftButton, {}, Grid(*form)->CellRect(day, 1).center());
            for (const bool byMenu : {false, true}) {
                QStringList dates;
                AnswerDialog<TDayChangeDialog>(form.get(), [&dates](TDayChangeDialog* dialog) {
                    auto* box = dialog->findChild<QComboBox*>(QStringLiteral("Date"));
                    for (int i = 0; i < box->count(); ++i) dates << box->itemText(i);
                    dialog->reject();
                });
                if (byMenu)
                    MenuItem(*form, "DayChange1")->trigger();
                else
                    PressF2(*form);
                QVERIFY2(dates.value(0).contains(Lang(DayName(day + 1))), qPrintable(dates.join(", ")));
            }
        }
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // A file with more bad lines than a box can hold names the first ten and counts the rest.
    void manyBadLinesAreCounted() {
        Start();
        QByteArray file;
        for (int day = 1; day <= 25; ++day) file += "[nap" + QByteArray::number(day) + "]\r\n1=X\r\n";
        Dir->Write(DayChangesName, file);
        SetNow(Tuesday);
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Boxes.Asked.size(), 1);
        const QStringList lines = Boxes.Asked.value(0).split(QLatin1Char('\r'));
        QCOMPARE(lines.size(), 11);
        QVERIFY2(lines[0].startsWith("information: ") && lines[0].contains("[nap1]") && lines[9].contains("[nap10]"),
                 qPrintable(Boxes.Asked.value(0)));
        QCOMPARE(lines[10], Worded(TText::MoreProblems, {QStringLiteral("15")}));
    }

    // A file with bad lines is named once, with each line left out; one that cannot be
    // read gives one error box, and the window shows the timetable and goes on.
    void badFileToldOnce() {
        Start();
        Dir->Write(DayChangesName, "[2025-01-14]\r\n9=X\r\n2=Fizika\r\n[tegnap]\r\n1=Y\r\n");
        SetNow(Tuesday);
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Boxes.Asked.size(), 1);
        const QString told = Boxes.Asked.value(0);
        QVERIFY2(told.startsWith("information: ") && told.contains(QDir::toNativeSeparators(Dir->Path(DayChangesName))) &&
                     told.contains("[2025-01-14] 9") && told.contains("[tegnap]"),
                 qPrintable(told));
        QCOMPARE(Shown(*form, 1, 1), QStringLiteral("Fizika")); // what is right holds
        SetNow({2025, 1, 15});
        Tick(*form);
        QCOMPARE(Boxes.Asked.size(), 1);

        QVERIFY(QFile::remove(Dir->Path(DayChangesName)));
        QVERIFY(QDir(Dir->Path(QStringLiteral("."))).mkdir(DayChangesName)); // exists, cannot be read
        SetNow({2025, 1, 16});
        Tick(*form);
        QCOMPARE(Boxes.Asked.size(), 2);
        QVERIFY2(Boxes.Asked.value(1).startsWith("error: ") &&
                     Boxes.Asked.value(1).contains(QDir::toNativeSeparators(Dir->Path(DayChangesName))),
                 qPrintable(Boxes.Asked.value(1)));
        QCOMPARE(Label(*form, "hetl")->isVisible(), true);
        QCOMPARE(Grid(*form)->Cell(1, 1), Shown(*form, 1, 1));
        SetNow({2025, 1, 17});
        Tick(*form);
        QCOMPARE(Boxes.Asked.size(), 2);
        QVERIFY2(form->windowTitle().contains(Lang(DayName(5))), qPrintable(form->windowTitle()));
    }

    // The kept calendar file is chosen once and written again after a change and after
    // a save of the timetable; switched off, it is left alone.
    void keptCalendarFollowsSaves() {
        Start();
        SetNow(Tuesday);
        auto form = StartForm(Boxes, *Dir);
        const char letter = Label(*form, "hetl")->text()[0].toLatin1();
        const QString calendar = Dir->Path("orarend.ics");
        QString offered;
        AnswerFileDialog(calendar, &offered);
        QAction* keep = MenuItem(*form, "KeptCalendar1");
        keep->trigger();
        QVERIFY(keep->isChecked());
        const QString tuesday2 = "2025-01-14T08:55:00\t" + Lesson(letter, 1, 1) + '\t';
        QVERIFY2(CalendarEvents(calendar).contains(tuesday2), qPrintable(CalendarEvents(calendar).join('\n')));

        Grid(*form)->setFocus();
        Grid(*form)->SetCurrentCell(1, 1);
        AnswerDialog<TDayChangeDialog>(form.get(), Change(0, QString()));
        PressF2(*form);
        QStringList events = CalendarEvents(calendar);
        QVERIFY2(events.contains("2025-01-14T08:55:00\t" + Lesson(letter, 1, 1) + "\tCANCELLED"), qPrintable(events.join('\n')));
        QVERIFY(events.contains("2025-01-28T08:55:00\t" + Lesson(letter, 1, 1) + '\t'));

        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 1, 0, QStringLiteral("Biológia")));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        events = CalendarEvents(calendar);
        QVERIFY2(events.contains(QStringLiteral("2025-01-14T08:00:00\tBiológia\t")), qPrintable(events.join('\n')));

        keep->trigger(); // off
        QVERIFY(!keep->isChecked());
        const QByteArray before = Dir->Read("orarend.ics");
        AnswerDialog<TDayChangeDialog>(form.get(), Change(0, QStringLiteral("Zene")));
        PressF2(*form);
        QVERIFY(ChangesFile().contains("Zene"));
        QCOMPARE(Dir->Read("orarend.ics"), before);
        QCOMPARE(Boxes.Asked, QStringList({"confirm: " + Lang(TText::SaveQuestion)}));
    }

    // With a school year, the kept and the published calendar files run to the year's last
    // day, a Friday three school days after the term's usual end.
    void calendarFilesRunToTheYearsLastDay() {
        Start();
        Dir->Write("tanev.ini", "[Tan\xE9v]\r\nEls\xF5 nap=2026-09-01\r\nUtols\xF3 nap=2027-06-18\r\nEls\xF5 h\xE9t=A\r\n");
        SetNow({2027, 1, 15});
        auto form = StartForm(Boxes, *Dir);
        const QString calendar = Dir->Path("orarend.ics");
        QString offered;
        AnswerFileDialog(calendar, &offered);
        MenuItem(*form, "KeptCalendar1")->trigger();
        const QString folder = Dir->Path("pub");
        QDir().mkpath(folder);
        AnswerDialog<TPublishDialog>(form.get(), [&](TPublishDialog* dialog) {
            dialog->FolderField()->setText(folder);
            dialog->accept();
        });
        MenuItem(*form, "Kozzetetel1")->trigger();
        const TManifest manifest = ParseManifest(Dir->Read("pub/" + QString::fromLatin1(ManifestName)).toStdString());
        const QString published = folder + "/" + QString::fromStdString(manifest.PathOf(PublishedCalendar));
        for (const QString& file : {calendar, published}) {
            const QStringList events = CalendarEvents(file);
            QVERIFY2(!events.isEmpty() && events.back().startsWith("2027-06-18T"),
                     qPrintable(file + ":\n" + events.mid(std::max<qsizetype>(0, events.size() - 3)).join('\n')));
        }
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // A kept file that cannot be written: one error box naming it, and the change stands.
    void keptCalendarNotWritable() {
        Start();
        const QString calendar = Dir->Path("gone/orarend.ics");
        Dir->Set(KeyKeptCalendarFile, QFile::encodeName(calendar).toStdString());
        Dir->Set(KeyKeptCalendarOn, "1");
        SetNow(Tuesday);
        auto form = StartForm(Boxes, *Dir);
        Grid(*form)->setFocus();
        Grid(*form)->SetCurrentCell(1, 0);
        AnswerDialog<TDayChangeDialog>(form.get(), Change(0, QStringLiteral("Zene")));
        PressF2(*form);
        QCOMPARE(Boxes.Asked.size(), 1);
        QVERIFY2(Boxes.Asked[0].startsWith("error: ") && IsWorded(Boxes.Asked[0].mid(7), TText::FileError, calendar),
                 qPrintable(Boxes.Asked[0]));
        QVERIFY2(ChangesFile().contains("[2025-01-14]\r\n1=Zene\r\n"), ChangesFile().constData());
        QCOMPARE(Shown(*form, 1, 0), QStringLiteral("Zene"));
    }
};

QTEST_MAIN(FormChangesTest)
#include "form_changes_test.moc"
