// Start-up, the refresh and viewing: the real window on the offscreen platform.
#include "window_test_support.hpp"

#include <QHelpEvent>
#include <QToolTip>

#include "cp1250.hpp"
#include "settings.hpp"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <sys/stat.h>

namespace {
// Builds the expected start of the window title, for example "<program> - <day> - <odd week>/A
// <week word>". The tests compare it with startsWith, so whatever the title carries after the week
// word is left open.
QString TitleStart(const QString& day, const QString& parity, char letter) {
    return Lang(TText::ProgramTitle) + " - " + day + " - " + parity + "/" + QLatin1Char(letter) + " " +
           Lang(TText::WeekWord);
}
} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data fills the table for the
// slot of the same name, which then runs once per row. Files and settings go into Dir before
// StartForm, because the window reads them while it starts. Boxes records every message box as
// "kind: text", so an empty Boxes.Asked means that the user was not disturbed.
class FormViewTest : public TFormTest {
    Q_OBJECT

private slots:
    // Nothing is written to DataFile before the start, so the window finds none. The expected
    // values also fix the day the other tests rely on unless they set their own: a Wednesday in an
    // odd week that shows A.
    void firstStartWithoutDataFile() {
        auto form = StartForm(Boxes, *Dir);

        QCOMPARE(Boxes.Asked,
                 QStringList{"information: " + Lang(TText::DataFileMissing) + "\r" + Lang(TText::DataFileMissingHint)});
        // An empty text on both sides would let the comparison above succeed, so both texts must
        // really have been found.
        QVERIFY(!Lang(TText::DataFileMissing).isEmpty() && !Lang(TText::DataFileMissingHint).isEmpty());
        // The message came up before the window was on the screen.
        QCOMPARE(Boxes.AskedWhileWindowShown, 0);
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        // Five days of seven lessons make 35 empty texts.
        QCOMPARE(GridTexts(*form), QStringList(35, QString()));
        QVERIFY(!Label(*form, "nyil")->isHidden());
        QCOMPARE(Label(*form, "nyil")->x(), 340);
        QVERIFY(form->windowTitle().startsWith(TitleStart(Lang(DayName(3)), Lang(TText::OddWeek), 'A')));
        QVERIFY(!form->IsModified());
        // The path is stored although the file itself is not created until something is saved; the
        // next check holds the second half of that.
        QCOMPARE(Dir->Setting(KeyDataFile), Dir->AnsiPath(DataFile));
        QVERIFY(!Dir->Exists(DataFile));
    }

    // Today's marker sits under today's column; the title names today.
    void marker_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<int>("left"); // -1: hidden
        // The marker's left edge is 80 + 130 * (weekday - 1): Monday gives 80, Wednesday 80 + 260
        // = 340, Friday 80 + 520 = 600. The weekend has no column, so its rows hold -1.
        QTest::newRow("Monday") << 13 << 1 << 80;
        QTest::newRow("Tuesday") << 14 << 2 << 210;
        QTest::newRow("Wednesday") << 15 << 3 << 340;
        QTest::newRow("Thursday") << 16 << 4 << 470;
        QTest::newRow("Friday") << 17 << 5 << 600;
        QTest::newRow("Saturday") << 18 << 6 << -1;
        QTest::newRow("Sunday") << 19 << 7 << -1;
    }
    void marker() {
        QFETCH(int, day);
        QFETCH(int, weekday);
        QFETCH(int, left);
        // A new program directory whose clock stands on the row's day replaces the current one.
        // This has to come before the data file is written and the window started, since both use
        // Dir.
        Dir = std::make_unique<TProgramDir>(TDate{2025, 1, day});
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);

        QCOMPARE(Boxes.Asked, QStringList());
        QCOMPARE(Label(*form, "nyil")->isHidden(), left < 0);
        // Only the day is compared here; the table says nothing about parity or letter.
        QVERIFY(form->windowTitle().startsWith(Lang(TText::ProgramTitle) + " - " + Lang(DayName(weekday)) + " - "));
        QCOMPARE(AccessibleName(Label(*form, "nyil")), Lang(DayName(weekday))); // not the arrow it shows
        // The keyboard starts on today's first lesson (Monday's at the weekend), nothing selected.
        QCOMPARE(Grid(*form)->CurrentCell(), (TGridCell{left < 0 ? 0 : weekday - 1, 0}));
        QVERIFY(!Grid(*form)->selectionModel()->hasSelection());
        // At the weekend the marker is hidden, so there is no position to measure.
        if (left < 0) return;
        QCOMPARE(Label(*form, "nyil")->x(), left);
        TStringGrid* grid = Grid(*form);
        // CellRect counts from the grid's viewport while the label's position counts from the
        // form, so the cell is moved by the viewport's origin within the form before the two are
        // compared.
        const QRect column =
            grid->CellRect(weekday - 1, 0).translated(grid->viewport()->mapTo(form.get(), QPoint(0, 0)));
        const int middle = Label(*form, "nyil")->geometry().center().x();
        QVERIFY2(
            column.left() < middle && middle < column.right(),
            qPrintable(
                QStringLiteral("marker middle %1, column %2..%3").arg(middle).arg(column.left()).arg(column.right())));
    }

    // Week 3 is odd: with even weeks B it is an A week, otherwise a B week.
    void weekShownByParity_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<char>("letter");
        QTest::addColumn<QByteArray>("writtenBack");
        QTest::newRow("even weeks are B") << QByteArray("1") << 'A' << QByteArray("1");
        QTest::newRow("odd weeks are B") << QByteArray("0") << 'B' << QByteArray("0");
        // 0x10 is 16, which is not zero and so counts as true: it behaves like "1" and is stored
        // again as plain "1".
        QTest::newRow("hexadecimal true") << QByteArray("0x10") << 'A' << QByteArray("1");
    }
    void weekShownByParity() {
        QFETCH(QByteArray, stored);
        QFETCH(char, letter);
        QFETCH(QByteArray, writtenBack);
        // The setting must be in place before the start, which both reads it and writes it back in
        // its normal form.
        Dir->Set(KeyEvenWeekIsB, stored.toStdString());
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);

        QCOMPARE(Boxes.Asked, QStringList());
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(GridTexts(*form), WeekTexts(letter));
        QCOMPARE(Label(*form, "hetl")->text(), QString(QLatin1Char(letter)));
        QCOMPARE(Label(*form, "Label9")->text(), QString(QLatin1Char(letter)));
        // The button names the week it would switch to, not the one shown: with A in the grid it
        // begins with "B" in quotes.
        QCOMPARE(Button(*form, "hetselect")->text(),
                 QStringLiteral("\"%1\" ").arg(QLatin1Char(letter == 'A' ? 'B' : 'A')) +
                     Lang(TText::WeekButtonViewing));
        QVERIFY2(form->windowTitle().startsWith(TitleStart(Lang(DayName(3)), Lang(TText::OddWeek), letter)),
                 qPrintable(form->windowTitle()));
        // The two radio buttons say which weeks are A. The current week is odd, so AParatlan is
        // checked when A is shown and AParos when B is, and exactly one of them is checked in each
        // row.
        QCOMPARE(Find<QRadioButton>(*form, "AParatlan")->isChecked(), letter == 'A');
        QCOMPARE(Find<QRadioButton>(*form, "AParos")->isChecked(), letter == 'B');
        // Starting the window is enough to rewrite the value; no button was pressed.
        QCOMPARE(QByteArray::fromStdString(Dir->Setting(KeyEvenWeekIsB)), writtenBack);
    }

    void weekButtonOutsideEditMode() {
        const QByteArray file = TwoWeekDataFile();
        Dir->Write(DataFile, file);
        auto form = StartForm(Boxes, *Dir);

        // The window starts on A, so three clicks give B, A, B. The odd number leaves B on show,
        // which the checks after the loop count on.
        for (char letter : {'B', 'A', 'B'}) {
            Button(*form, "hetselect")->click();
            QCOMPARE(GridTexts(*form), WeekTexts(letter));
            QCOMPARE(Label(*form, "hetl")->text(), QString(QLatin1Char(letter)));
            QCOMPARE(Label(*form, "Label9")->text(), QString(QLatin1Char(letter)));
            // The first four characters are the quoted letter and a blank; the caption after them
            // is left to weekShownByParity.
            QCOMPARE(Button(*form, "hetselect")->text().left(4),
                     QStringLiteral("\"%1\" ").arg(QLatin1Char(letter == 'A' ? 'B' : 'A')));
            QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        }
        // F2, which opens a cell's editor in edit mode, opens the day's change here.
        QString opened;
        // The dialog is modal and holds up the key press until it closes, so the timer has to be
        // set first. It fires inside the dialog's own event loop, notes the name and closes it;
        // without it the test would wait forever.
        QTimer::singleShot(50, form.get(), [&opened] {
            if (QWidget* dialog = QApplication::activeModalWidget()) opened = dialog->objectName(), dialog->close();
        });
        // False means that no cell editor opened.
        QVERIFY(!OpenEditor(*form, 1, 1));
        QCOMPARE(opened, QStringLiteral("DayChange"));
        // Typing on a cell must not start an edit either: grid, modified flag and file are all
        // checked to be as before.
        QTest::keyClicks(Grid(*form), QStringLiteral("xy"));
        QCOMPARE(GridTexts(*form), WeekTexts('B'));
        QVERIFY(!form->IsModified());
        QCOMPARE(Boxes.Asked, QStringList());
        QCOMPARE(Dir->Read(DataFile), file);
    }

    // A text wider than its cell is shown whole as the cell's tool tip, as it stands when
    // the pointer rests on it; a text that fits has none.
    void wideTextsShowAsToolTips() {
        QByteArray file = TwoWeekDataFile();
        // Twenty characters is the most a lesson keeps, as the shortened text further down shows,
        // and W is a broad letter, so this fills the field and overflows the cell.
        const QByteArray wide(20, 'W');
        PutLesson(file, 'A', 0, 0, wide);
        PutLesson(file, 'A', 1, 0, "Rajz");
        Dir->Write(DataFile, file);
        auto form = StartForm(Boxes, *Dir);
        TStringGrid* grid = Grid(*form);
        // The grid takes the event only when the cell has a tool tip to show.
        auto toolTipOf = [grid](int column, int row) {
            const QPoint at = grid->CellRect(column, row).center();
            QHelpEvent event(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid->viewport(), &event);
            // Both conditions are needed. A tip left from the cell asked before may still be
            // visible, so visibility alone would not show that this cell has one; acceptance ties
            // the answer to this event.
            return event.isAccepted() && QToolTip::isVisible() ? ShownAsToolTip(QToolTip::text()) : QString();
        };

        QCOMPARE(toolTipOf(0, 0), QString::fromLatin1(wide));
        QCOMPARE(toolTipOf(1, 0), QString());
        Button(*form, "szerkesztes")->click();
        // The typed text has more than 20 characters and is cut after "kul", the twentieth. The
        // tip must show the cut text, not what was typed.
        QVERIFY(TypeInCell(*form, 1, 0, QStringLiteral("Rajz és vizuális kultúra")));
        QCOMPARE(toolTipOf(1, 0), QStringLiteral("Rajz és vizuális kul")); // as it will be saved
        // The opposite change: a cell that had a tip loses it once its text fits.
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Ének")));
        QCOMPARE(toolTipOf(0, 0), QString());
        QToolTip::hideText();
    }

    // A lesson that looks like markup is shown by its characters: taken as rich text, an
    // image of /dev/zero was read until memory ran out, and one of a FIFO hung the window.
    void markupInALessonIsShownAsItsCharacters() {
        const QString fifo = Dir->Path(QStringLiteral("f"));
        // Opening a FIFO for reading waits until somebody writes to it, and nobody does here, so
        // loading it as an image would stop the test at once.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The first two are 19 characters long, so they fit the 20 a lesson keeps. The first names
        // an absolute path, the second the FIFO by a relative one, and the third is markup without
        // an image.
        const QByteArray hostile[] = {"<img src=/dev/zero>", "<b>x</b><img src=f>", "<i>WWWWWWWWWWWWW</i>"};
        QByteArray file = TwoWeekDataFile();
        for (int day = 0; day < 3; ++day) PutLesson(file, 'A', day, 0, hostile[day]);
        Dir->Write(DataFile, file);
        // The current directory belongs to the whole process, so the old one is remembered and set
        // again at the end for the tests that follow.
        const QString saved = QDir::currentPath();
        QDir::setCurrent(Dir->Path(QString())); // where the relative image would be looked for
        auto form = StartForm(Boxes, *Dir);
        TStringGrid* grid = Grid(*form);
        const QAbstractItemModel* model = static_cast<const QAbstractItemView*>(grid)->model();
        for (int day = 0; day < 3; ++day) {
            // index() takes the row first and the column second, the reverse of CellRect below, so
            // the day is the second argument here and the first one there.
            const QString tip = model->index(0, day).data(Qt::ToolTipRole).toString();
            QVERIFY2(!tip.isEmpty(), hostile[day].constData());
            // The tip is compared as the user would see it, not as the raw string, which leaves
            // the window free to choose how it encodes the characters.
            QCOMPARE(ShownAsToolTip(tip), QString::fromLatin1(hostile[day]));
            // Shown for real, as the pointer resting on the cell shows it.
            const QPoint at = grid->CellRect(day, 0).center();
            QHelpEvent event(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid->viewport(), &event);
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(ShownAsToolTip(QToolTip::text()), QString::fromLatin1(hostile[day]));
            // Hidden before the next round, so that its visibility check cannot be met by this
            // cell's tip.
            QToolTip::hideText();
        }
        // The cell's accessible name holds the plain characters too.
        QVERIFY(model->index(0, 0).data(Qt::AccessibleTextRole).toString().endsWith(QLatin1String(hostile[0])));
        QDir::setCurrent(saved);
    }

    // Outside edit mode a language shows at once; in edit mode it is saved and shows
    // when editing ends.
    void languageMenu_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("viewing") << false;
        QTest::newRow("editing") << true;
    }
    void languageMenu() {
        QFETCH(bool, editing);
        // Both settings and data file must exist before the start; the click on the edit button
        // below then decides which of the two cases runs.
        Dir->WriteOlderSettings(); // the even/odd captions belong to the older weeks
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Button(*form, "szerkesztes")->text(), Lang("Magyar", TText::EditCaption));
        if (editing) Button(*form, "szerkesztes")->click();

        Find<QAction>(*form, "Angol1")->trigger();
        // The choice is saved at once in both cases; only what the window shows may lag behind,
        // which the variable below stands for.
        QCOMPARE(Dir->Setting(KeyLanguage), std::string("English"));
        const char* shown = editing ? "Magyar" : "English";
        // DayName is also used beyond the seven days: 9 gives this button's caption in edit mode
        // and 11 the one outside it.
        QCOMPARE(Button(*form, "szerkesztes")->text(), Lang(shown, DayName(editing ? 9 : 11)));
        QCOMPARE(Label(*form, "l3")->text(), Lang(shown, DayName(3)));
        QCOMPARE(Button(*form, "exitbutton")->text(), Lang(shown, TText::ExitCaption));
        QVERIFY(form->windowTitle().startsWith(Lang(shown, TText::ProgramTitle) + " - " + Lang(shown, DayName(3))));
        if (editing) {
            QCOMPARE(Mode(*form), QStringLiteral("editing"));
            // Leaving edit mode is what brings the new language in. Nothing was changed, so no
            // save question comes up, as the empty Boxes.Asked at the end confirms.
            Button(*form, "szerkesztes")->click();
        }
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(Button(*form, "szerkesztes")->text(), Lang("English", TText::EditCaption));
        QCOMPARE(Button(*form, "hetselect")->text(), "\"B\" " + Lang("English", TText::WeekButtonViewing));
        QCOMPARE(Find<QGroupBox>(*form, "ParosParatlan")->title(), Lang("English", TText::ParityBoxCaption));
        QCOMPARE(Find<QRadioButton>(*form, "AParos")->text(), Lang("English", TText::EvenWeek));
        QVERIFY(form->windowTitle().startsWith(Lang("English", TText::ProgramTitle) + " - " +
                                               Lang("English", DayName(3)) + " - " + Lang("English", TText::OddWeek)));
        QCOMPARE(GridTexts(*form), WeekTexts('A'));

        // Back again while viewing, so in both rows this switch takes effect at once.
        Find<QAction>(*form, "Magyar1")->trigger();
        QCOMPARE(Dir->Setting(KeyLanguage), std::string("Magyar"));
        QCOMPARE(Label(*form, "l5")->text(), Lang("Magyar", DayName(5)));
        QCOMPARE(Boxes.Asked, QStringList());
    }

    void menuOpensOnRightClick_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"Form1", "hetl", "l1", "l5", "hetselect", "szerkesztes", "exitbutton"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void menuOpensOnRightClick() {
        QFETCH(QString, control);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        // findChild searches only below the form, so the form itself has to be picked by comparing
        // names.
        QWidget* widget = control == form->objectName() ? form.get() : form->findChild<QWidget*>(control);
        QVERIFY(widget);

        QVERIFY(!form->findChild<QMenu*>(QStringLiteral("PopupMenu1"))); // made when it first opens
        // The event carries the same point twice, in the control's own coordinates and in the
        // screen's. A control that ignores it passes it on to its parent, as with a real right
        // click.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), widget->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(widget, &event);
        QVERIFY(Find<QMenu>(*form, "PopupMenu1")->isVisible());
        QStringList items;
        for (QAction* action : Find<QMenu>(*form, "PopupMenu1")->actions()) items << action->text();
        // The empty texts are the separators between the groups, so the comparison fixes the
        // grouping as well as the order.
        QCOMPARE(items,
                 (QStringList{"Magyar", "English", Lang(TText::MondayWeeksItem), Lang(TText::TimesCaption),
                              Lang(TText::SchoolYearCaption), QString(), Lang(TText::DayChangeItem), QString(),
                              Lang(TText::PrintCaption), Lang(TText::PdfCaption), Lang(TText::CalendarCaption),
                              Lang(TText::KeepCalendarItem), Lang(TText::PrintYearCaption), Lang(TText::PdfYearCaption),
                              QString(), Lang(TText::PublishCaption), Lang(TText::SubscribeCaption),
                              Lang(TText::CheckNowCaption), QString(),
                              Lang(TText::StartAtLogin)}));
        Find<QMenu>(*form, "PopupMenu1")->hide();
    }

    // The error box, then the end of the program; the refresh goes no further.
    void badLanguageFile_data() {
        QTest::addColumn<QByteArray>("languageFile");
        QTest::addColumn<std::string>("savedLanguage");
        // The dash ends the list. Here it is the first entry, so there is no language to choose
        // and nothing is saved; in the next row Klingon is listed without a section of its own,
        // and its name is saved all the same.
        QTest::newRow("list ends at once")
            << QByteArray("[Languages]\r\n00000=-\r\n[Magyarul]\r\n00001=H\r\n") << std::string("<missing>");
        QTest::newRow("no language listed exists")
            << QByteArray("[Languages]\r\n00000=Klingon\r\n00001=-\r\n") << std::string("Klingon");
        QTest::newRow("no language file") << QByteArray() << std::string("<missing>");
    }
    void badLanguageFile() {
        QFETCH(QByteArray, languageFile);
        QFETCH(std::string, savedLanguage);
        QFile::remove(Dir->Path(LanguageFile));
        // An empty array stands for no file at all, the case in which the removal above is left as
        // it is.
        if (!languageFile.isEmpty()) Dir->Write(LanguageFile, languageFile);
        Dir->Write(DataFile, TwoWeekDataFile());

        // Declared before the form, because the callback fills both lists while the form is still
        // being constructed.
        QList<int> ended; // the exit statuses, and how many boxes had come up by then
        QList<qsizetype> boxesBeforeEnd;
        // Constructed directly and not through StartForm, so that the test supplies the callback
        // for the end of the program. It only records the status, and the checks can go on with
        // the form still there.
        TForm1 form(
            Boxes,
            [&](int exitStatus) {
                ended << exitStatus;
                boxesBeforeEnd << Boxes.Asked.size();
            },
            Dir->Handed());
        QCOMPARE(ended, QList<int>{1});
        QCOMPARE(boxesBeforeEnd, QList<qsizetype>{1}); // right after the error box
        QCOMPARE(Boxes.Asked, QStringList{"error: " + FromAnsi(BadLanguageFileText)});
        QCOMPARE(Dir->Setting(KeyLanguage), savedLanguage);
        QCOMPARE(GetLesson(form.Document().Stored, 'A', 0, 0), std::string()); // the data file was not read
    }

    // An error inside a handler is reported in one box, in the language in use, and the
    // program goes on.
    void shortDataFileIsReported() {
        // One week alone takes 840 bytes of the file, so the first 100 cannot hold even that.
        Dir->Write(DataFile, TwoWeekDataFile().left(100));
        auto form = StartForm(Boxes, *Dir);
        auto reported = [&](const char* language) {
            return "error: " + Lang(language, TText::ShortDataFile).replace("%1", Dir->Path(DataFile));
        };

        QCOMPARE(Boxes.Asked, QStringList{reported("Magyar")});
        // The title has no day, parity or letter, which the refresh would have added had it come
        // that far.
        QCOMPARE(form->windowTitle(), QStringLiteral("Pelvanto")); // the refresh stopped
        // A file that is too short is not treated like a missing one, which would have started
        // edit mode.
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        // Changing the language refreshes the window again, which meets the same short file: hence
        // a second box, now in English, while the captions still change.
        Find<QAction>(*form, "Angol1")->trigger();
        QCOMPARE(Boxes.Asked.size(), 2);
        QCOMPARE(Boxes.Asked.last(), reported("English"));
        QCOMPARE(Button(*form, "szerkesztes")->text(), Lang("English", TText::EditCaption));
        QVERIFY(form->isVisible());
    }

    // Where no window manager keeps to the size hints, a resize reaches the window
    // itself; it is undone.
    void windowSizeNeverChanges_data() {
        QTest::addColumn<QString>("request");
        QTest::newRow("the widget resized") << "widget";
        QTest::newRow("the window resized from outside") << "window";
    }
    void windowSizeNeverChanges() {
        QFETCH(QString, request);
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        const QSize size(681, 321);
        QCOMPARE(form->size(), size);
        if (request == "widget")
            form->resize(size + QSize(120, 80));
        else
            form->windowHandle()->resize(size + QSize(120, 80));
        // The resize events have to be delivered before the window can answer them, so the sizes
        // are compared only after this.
        QCoreApplication::processEvents();
        QCOMPARE(form->size(), size);
        // Widget and platform window must agree; restoring only one of them would fail here.
        QCOMPARE(form->windowHandle()->size(), size);
        QCOMPARE(Grid(*form)->geometry(), QRect(24, 40, 649, 177));
    }

    void captionsFit_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Magyar") << "Magyar";
        QTest::newRow("English") << "English";
    }
    void captionsFit() {
        QFETCH(QString, language);
        Dir->Set(KeyLanguage, language.toStdString());
        // Edit mode is wanted because controls that are hidden while viewing also have to fit.
        auto form = StartForm(Boxes, *Dir); // no data file: edit mode, every control shown
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);

        QList<QWidget*> controls{Grid(*form), Find<QGroupBox>(*form, "ParosParatlan")};
        for (auto* button : form->findChildren<TFancyButton*>()) controls << button;
        for (QWidget* control : controls)
            QVERIFY2(form->rect().contains(control->geometry()), qPrintable(control->objectName()));
        for (TFancyButton* button :
             {Button(*form, "hetselect"), Button(*form, "szerkesztes"), Button(*form, "exitbutton")}) {
            // Each button is measured with its own caption and with both captions of the week
            // button. Eight pixels must stay free: a button 100 wide may hold a text of up to 92.
            for (const QString& caption :
                 {button->text(), "\"A\" " + Lang(TText::WeekButtonEditing), "\"A\" " + Lang(TText::WeekButtonViewing)})
                QVERIFY2(button->fontMetrics().horizontalAdvance(caption) <= button->width() - 8, qPrintable(caption));
        }
    }
};

// Supplies main() with an application object and runs the slots. The include after it is needed
// because the Q_OBJECT class is defined in a source file, so its generated code has to be compiled
// here.
QTEST_MAIN(FormViewTest)
#include "form_view_test.moc"
