// The school year in the window: breaks, a holiday, a make-up Saturday and a week the
// school set, day by day with a set clock; the letter buttons; the school-year dialog.
#include "lesson_clock.hpp"
#include "window_test_support.hpp"

#include "cp1250.hpp"
#include "date_field.hpp"
#include "lesson_marker.hpp"
#include "school_year.hpp"
#include "settings.hpp"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QScreen>
#include <QScrollArea>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

QByteArray YearFile(const char* rule) {
    return QByteArray("[Tan\xE9v]\r\nEls\xF5 nap=2026.09.01.\r\nUtols\xF3 nap=2027-06-18\r\nEls\xF5 h\xE9t=A\r\n"
                      "Sz\xFCnetben=") +
           rule +
           "\r\n[Sz\xFCnetek]\r\nT\xE9li sz\xFCnet=2026-12-21..2027-01-03\r\nNemzeti \xFCnnep=2027-03-15\r\n"
           "\xD5szi sz\xFCnet=2026-10-26..2026-10-30\r\n"
           "[Munkanapok]\r\n2026-12-19=1\r\n[Hetek]\r\n2027-01-04=B\r\n";
}

const char* const GoOn = "tov\xE1"
                         "bb";
const char* const Hold = "\xE1ll";

// Lessons 1 to 7 timed from 08:00; the clock stands at 09:10, in lesson 2.
const char* const Times = "[Csenget\xE9s]\r\n1=08:00-08:45\r\n2=08:55-09:40\r\n3=09:50-10:35\r\n";

QString TitleDay(const TForm1& form) { return form.windowTitle().section(QStringLiteral(" - "), 1, 1); }
QString TitleParity(const TForm1& form) {
    return form.windowTitle().section(QStringLiteral(" - "), 2).section(QLatin1Char('/'), 0, 0);
}

// The letter the window shows, where it shows it: "A", "B", or what disagreed.
QString ShownLetter(const TForm1& form) {
    const QString letter = Label(form, "hetl")->text();
    const QString inTitle = form.windowTitle().section(QLatin1Char('/'), 1).left(1);
    if (Label(form, "Label9")->text() != letter || inTitle != letter || (letter != "A" && letter != "B") ||
        GridTexts(form) != WeekTexts(letter[0].toLatin1()))
        return QStringLiteral("hetl %1, title %2").arg(letter, form.windowTitle());
    return letter;
}

// The column marked as today, 1..5, by the arrow under it and by the grid's head (to
// screen readers); 0 when none is; -1 when the two disagree.
int MarkedColumn(const TForm1& form) {
    QLabel* arrow = Label(form, "nyil");
    const int byArrow = arrow->isVisible() ? (arrow->x() - 80) / 130 + 1 : 0;
    int byHead = 0;
    for (int column = 0; column < 5; ++column)
        if (Grid(form)->horizontalHeaderItem(column)->text() != Lang(DayName(column + 1))) byHead = column + 1;
    return byArrow == byHead ? byArrow : -1;
}

// The dialog as the window the keys go to, as it is when the user opened it.
void Activate(QWidget* dialog) {
    QApplication::setActiveWindow(dialog);
    QVERIFY(QApplication::activeWindow() == dialog);
}

bool LessonMarked(const TForm1& form) { return Find<TLessonMarker>(form, "oramarker")->isVisible(); }


// The PDF's text laid out as on paper, as poppler's pdftotext reads it.
QStringList PdfLines(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", pdf, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {QStringLiteral("<pdftotext failed>")};
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// The printed line that holds text, with its runs of blanks made one.
QString LineWith(const QStringList& lines, const QString& text) {
    for (const QString& line : lines)
        if (line.contains(text)) return line.simplified();
    return QStringLiteral("<no line with %1>").arg(text);
}

} // namespace

class FormYearTest : public TFormTest {
    Q_OBJECT

    TDate Now{};
    TTimeOfDay Time{};
    void SetNow(TDate date) {
        Now = date;
        Dir->Clock = [this] { return TMoment{Now, Time}; };
    }
    void Tick(TForm1& form) {
        Find<TLessonClock>(form, "LessonClock")->Wake();
    }

private slots:
    // Each day as the window shows it, the clock moved on from day to day in one window,
    // under both break rules.
    void eachDayOfTheYear_data() {
        QTest::addColumn<QByteArray>("rule");
        QTest::newRow("letters go on") << QByteArray(GoOn);
        QTest::newRow("letters hold") << QByteArray(Hold);
    }
    void eachDayOfTheYear() {
        QFETCH(QByteArray, rule);
        const bool hold = rule == Hold;
        struct Day {
            TDate date;
            QString title; // the day's name, or the break's
            const char* letters;
            int column; // marked as today, 0: none
            int iso;    // the week shown, by the wall calendar
            const char* ahead; // the Monday the window names when it shows a week to come
        };
        const QString winter = FromAnsi("T\xE9li sz\xFCnet"), holiday = FromAnsi("Nemzeti \xFCnnep");
        auto day = [](int n) { return Lang("Magyar", DayName(n)); };
        const Day days[] = {
            {{2026, 8, 20}, day(4), "AA", 0, 36, "2026-08-31"}, // summer: the first week of the year
            {{2026, 9, 1}, day(2), "AA", 2, 36, nullptr},
            {{2026, 12, 18}, day(5), "BA", 5, 51, nullptr},
            {{2026, 12, 19}, day(6), "BA", 1, 51, nullptr}, // runs as Monday
            {{2026, 12, 20}, day(7), "BB", 0, 1, "2027-01-04"},
            {{2026, 12, 23}, winter, "BB", 0, 1, "2027-01-04"},
            {{2027, 1, 1}, winter, "BB", 0, 1, "2027-01-04"},
            {{2027, 1, 4}, day(1), "BB", 1, 1, nullptr}, // the week the school set
            {{2027, 1, 11}, day(1), "AA", 1, 2, nullptr},
            {{2027, 3, 15}, holiday, "BB", 0, 11, nullptr}, // this week's: nothing to name
            {{2027, 3, 16}, day(2), "BB", 2, 11, nullptr},
        };
        Time = {9, 10, 0};
        Dir->Write(DataFile, TwoWeekDataFile());
        Dir->Write("tanev.ini", YearFile(rule.constData()));
        Dir->Write(SettingsFile, "[Default]\r\nDBFN=" + QFile::encodeName(Dir->Path(DataFile)) + "\r\n" + Times);
        SetNow(days[0].date);
        auto form = StartForm(Boxes, *Dir);
        for (const Day& d : days) {
            SetNow(d.date);
            Tick(*form);
            const QString date = QString::fromStdString(FormatIsoDate(d.date));
            QVERIFY2(TitleDay(*form) == d.title, qPrintable(date + ": " + form->windowTitle()));
            QVERIFY2(ShownLetter(*form) == QString(QLatin1Char(d.letters[hold ? 1 : 0])), qPrintable(date));
            QVERIFY2(MarkedColumn(*form) == d.column, qPrintable(date));
            QVERIFY2(LessonMarked(*form) == (d.column != 0), qPrintable(date));
            QVERIFY2(TitleParity(*form) == Lang(d.iso % 2 ? TText::OddWeek : TText::EvenWeek), qPrintable(date));
            QLabel* ahead = Label(*form, "hetkezdet");
            QCOMPARE(ahead->isVisible() ? ahead->text() + " <- " + date : QString(),
                     d.ahead ? FillIn(Lang(TText::ShownWeekMonday), {d.ahead}) + " <- " + date : QString());
        }
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // With a school year the letter buttons set this week's letter in the file; with
    // Monday weeks they set the parity key so that this week has the letter chosen.
    void thisWeeksLetter() {
        SetNow({2027, 1, 12}); // a Tuesday of the week the school set to B
        Dir->Write(DataFile, TwoWeekDataFile());
        Dir->Write("tanev.ini", YearFile(GoOn));
        {
            auto form = StartForm(Boxes, *Dir);
            QCOMPARE(ShownLetter(*form), QStringLiteral("A"));
            Button(*form, "szerkesztes")->click();
            auto* box = Find<QGroupBox>(*form, "ParosParatlan");
            QCOMPARE(box->title(), Lang(TText::ThisWeekBox));
            auto* a = Find<QRadioButton>(*form, "AParos");
            auto* b = Find<QRadioButton>(*form, "AParatlan");
            QCOMPARE(a->text(), QStringLiteral("A"));
            QVERIFY(a->isChecked());
            b->click();
            QVERIFY(Dir->Read("tanev.ini").endsWith("2027-01-04=B\r\n2027-01-11=B\r\n"));
            QCOMPARE(ShownLetter(*form), QStringLiteral("A")); // until editing ends
            Button(*form, "szerkesztes")->click();
            QCOMPARE(ShownLetter(*form), QStringLiteral("B"));
            QCOMPARE(Dir->Setting(KeyEvenWeekIsB), std::string("1")); // untouched
        }
        // Without the file, Monday weeks: week 1354 of Monday weeks is 11 to 17 January.
        QVERIFY(QFile::remove(Dir->Path("tanev.ini")));
        Dir->Set(KeyMondayWeeks, "1");
        for (const char* letter : {"A", "B"}) {
            auto form = StartForm(Boxes, *Dir);
            Button(*form, "szerkesztes")->click();
            QCOMPARE(Find<QGroupBox>(*form, "ParosParatlan")->title(), Lang(TText::ThisWeekBox));
            Find<QRadioButton>(*form, letter[0] == 'A' ? "AParos" : "AParatlan")->click();
            Button(*form, "szerkesztes")->click();
            QCOMPARE(ShownLetter(*form), QString::fromLatin1(letter));
        }
        // The key the older program reads: 1 when even-numbered weeks of its count are B.
        QCOMPARE(Dir->Setting(KeyEvenWeekIsB), std::string(MondayWeekNumber({2027, 1, 11}) % 2 ? "0" : "1"));
        // The day-of-year count keeps its even and odd buttons.
        Dir->Set(KeyMondayWeeks, "0");
        auto form = StartForm(Boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Find<QGroupBox>(*form, "ParosParatlan")->title(), Lang(TText::ParityBoxCaption));
        QCOMPARE(Find<QRadioButton>(*form, "AParos")->text(), Lang(TText::EvenWeek));
    }

    // Lines left out are told once, naming the file, the key and why; a file that cannot
    // be read is one error box, and the program goes on without a school year.
    void badAndUnreadableFiles() {
        SetNow({2026, 12, 23});
        Dir->Write(DataFile, TwoWeekDataFile());
        Dir->Write("tanev.ini", YearFile(GoOn) + "Kar\xE1" "csony=2026-12-24\r\n");
        {
            auto form = StartForm(Boxes, *Dir);
            QCOMPARE(Boxes.Asked.size(), 1);
            const QString told = Boxes.Asked.value(0);
            QVERIFY2(told.startsWith("information: " + Worded(TText::YearProblems, {Dir->Path("tanev.ini")})),
                     qPrintable(told));
            QVERIFY2(told.contains(FromAnsi("[Hetek] Kar\xE1" "csony: ") + Lang(TText::FaultNotADate)), qPrintable(told));
            QCOMPARE(TitleDay(*form), FromAnsi("T\xE9li sz\xFCnet")); // the rest holds
            MenuItem(*form, "Angol1")->trigger();                    // another refresh: not told again
            QCOMPARE(Boxes.Asked.size(), 1);
        }
        Boxes = {};
        QVERIFY(QFile::remove(Dir->Path("tanev.ini")));
        QVERIFY(QDir(Dir->Path(QString())).mkdir("tanev.ini"));
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Boxes.Asked.size(), 1);
        QVERIFY2(Boxes.Asked.value(0).startsWith("error: "), qPrintable(Boxes.Asked.value(0)));
        QVERIFY(IsWorded(Boxes.Asked.value(0).mid(7), TText::CannotRead, Dir->Path("tanev.ini")));
        QCOMPARE(TitleDay(*form), Lang(DayName(3)));
        QCOMPARE(MarkedColumn(*form), 3); // a Wednesday like any other
    }

    // The year on one page, a row a week, in the language in use.
    void printTheYear() {
        SetNow({2026, 12, 23});
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QVERIFY(!MenuItem(*form, "TanevPdf1")->isEnabled()); // no year yet
        Dir->Write("tanev.ini", YearFile(Hold));
        MenuItem(*form, "Magyar1")->trigger();
        QAction* pdf = MenuItem(*form, "TanevPdf1");
        QVERIFY(pdf->isEnabled());
        QCOMPARE(pdf->text(), Lang(TText::PdfYearCaption));
        QString offered;
        AnswerFileDialog(Dir->Path("tanev.pdf"), &offered);
        pdf->trigger();
        QCOMPARE(Boxes.Asked.join('\n'), QString());
        QStringList lines = PdfLines(Dir->Path("tanev.pdf"));
        QVERIFY2(LineWith(lines, "2026/27").contains(FromAnsi("tan\xE9v")), qPrintable(lines.join('\n')));
        QCOMPARE(LineWith(lines, "2026-08-31"), QStringLiteral("2026-08-31 36 A"));
        QCOMPARE(LineWith(lines, "2026-12-14"), "2026-12-14 51 A 2026-12-19 = " + Lang(DayName(1)));
        // The make-up day under its own head, not under the breaks'; each break with its dates.
        QCOMPARE(LineWith(lines, Lang(TText::YearPageMakeUps)),
                 FromAnsi("H\xE9tf\xF5 H\xE9t Bet\xFB Sz\xFCnetek ") + Lang(TText::YearPageMakeUps));
        QCOMPARE(LineWith(lines, "2026-12-21"), QStringLiteral("2026-12-21 52 \u2013 Téli szünet (2026-12-21\u20132027-01-03)"));
        QCOMPARE(LineWith(lines, "2027-01-04"), QStringLiteral("2027-01-04 1 B"));
        QCOMPARE(LineWith(lines, "2027-03-15"), QStringLiteral("2027-03-15 11 B Nemzeti ünnep (2027-03-15)"));
        QCOMPARE(LineWith(lines, "2027-06-14"), QStringLiteral("2027-06-14 24 A"));
        int rows = 0;
        for (const QString& line : lines) rows += QRegularExpression("^\\s*20\\d\\d-\\d\\d-\\d\\d ").match(line).hasMatch();
        QCOMPARE(rows, 42);

        MenuItem(*form, "Angol1")->trigger();
        AnswerFileDialog(Dir->Path("year.pdf"), &offered);
        MenuItem(*form, "TanevPdf1")->trigger();
        lines = PdfLines(Dir->Path("year.pdf"));
        QVERIFY2(LineWith(lines, "2026/27").startsWith(QStringLiteral("School year 2026/27")), qPrintable(lines.join('\n')));
        QCOMPARE(LineWith(lines, "Monday"), QStringLiteral("Monday Week Letter Breaks Make-up days"));
        QCOMPARE(LineWith(lines, "2026-12-14"), QStringLiteral("2026-12-14 51 A 2026-12-19 = Monday"));
    }

    // A break's name of 2,047 characters ends cut short on its week's row, in letters as
    // tall as the row's date, rather than shrunk past reading.
    void aLongBreakNameStaysReadable() {
        SetNow({2026, 12, 23});
        Dir->Write(DataFile, TwoWeekDataFile());
        QByteArray year = YearFile(Hold);
        year.replace("T\xE9li sz\xFCnet=", "Hossz" + QByteArray(2042, 'u') + "=");
        Dir->Write("tanev.ini", year);
        auto form = StartForm(Boxes, *Dir);
        QString offered;
        AnswerFileDialog(Dir->Path("tanev.pdf"), &offered);
        MenuItem(*form, "TanevPdf1")->trigger();
        QCOMPARE(Boxes.Asked.join('\n'), QString());
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {"-bbox", "-enc", "UTF-8", Dir->Path("tanev.pdf"), "-"});
        QVERIFY(process.waitForFinished(30000) && process.exitCode() == 0);
        const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
        // <word xMin=".." yMin=".." xMax=".." yMax="..">text</word>: its height by its text.
        auto height = [&boxes](const QString& start) {
            static const QRegularExpression word(QStringLiteral(
                "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
            for (auto match = word.globalMatch(boxes); match.hasNext();) {
                const auto found = match.next();
                if (found.captured(3).startsWith(start)) return found.captured(2).toDouble() - found.captured(1).toDouble();
            }
            return -1.0;
        };
        const double date = height(QStringLiteral("2026-12-21"));
        const double name = height(QStringLiteral("Hosszuuu"));
        QVERIFY2(date > 0 && name >= date * 0.6, qPrintable(QStringLiteral("%1 against %2").arg(name).arg(date)));
        QVERIFY(boxes.contains(QStringLiteral("\u2026")));
    }

    // The dialog: a break typed over another is refused naming its row; a good year is
    // written and shown at once; holidays come from a calendar file's all-day events.
    void schoolYearDialog() {
        SetNow({2026, 12, 23});
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QAction* item = MenuItem(*form, "Tanev1");
        QVERIFY(item);
        QCOMPARE(item->text(), Lang(TText::SchoolYearCaption));
        Dir->Write("holidays.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//HU\r\n"
                                   "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20261221\r\nDTEND;VALUE=DATE:20270104\r\n"
                                   "SUMMARY:T\xC3\xA9li sz\xC3\xBCnet\r\nEND:VEVENT\r\n"
                                   "BEGIN:VEVENT\r\nUID:2\r\nDTSTART:20270315T080000\r\nDTEND:20270315T090000\r\n"
                                   "SUMMARY:Timed\r\nEND:VEVENT\r\n"
                                   "BEGIN:VEVENT\r\nUID:3\r\nDTSTART;VALUE=DATE:20270315\r\nSUMMARY:Nemzeti \r\n \xC3\xBCnnep\r\n"
                                   "END:VEVENT\r\n"
                                   "BEGIN:VEVENT\r\nUID:4\r\nDTSTART;VALUE=DATE:20280101\r\nSUMMARY:Later\r\nEND:VEVENT\r\n"
                                   "END:VCALENDAR\r\n");
        QStringList refused;
        QString offered;
        AnswerDialog<QDialog>(form.get(), [&](QDialog* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("SchoolYear"));
            auto* first = dialog->findChild<TDateField*>("FirstDay");
            auto* last = dialog->findChild<TDateField*>("LastDay");
            QVERIFY(first && last);
            QCOMPARE(first->date(), QDate(2026, 9, 1)); // the year that runs now
            QCOMPARE(first->accessibleName(), Text(TText::YearDialogLabels).section('|', 0, 0));
            AnswerFileDialog(Dir->Path("holidays.ics"), &offered);
            dialog->findChild<QPushButton*>("ImportHolidays")->click();
            auto* breaks = dialog->findChild<QTableWidget*>("Breaks");
            QCOMPARE(breaks->rowCount(), 2);
            QCOMPARE(breaks->item(0, 0)->text(), FromAnsi("T\xE9li sz\xFCnet"));
            QCOMPARE(breaks->item(0, 2)->text(), QStringLiteral("2027-01-03"));
            QCOMPARE(breaks->item(1, 0)->text(), FromAnsi("Nemzeti \xFCnnep"));
            // A third break overlapping the first: refused, naming its row.
            dialog->findChild<QPushButton*>("BreaksAdd")->click();
            breaks->item(2, 0)->setText(QStringLiteral("Karácsony"));
            breaks->item(2, 1)->setText(QStringLiteral("2026.12.24."));
            breaks->item(2, 2)->setText(QStringLiteral("2026-12-26"));
            Boxes.Answers = {false}; // the imported holiday does not give way: the overlap is named
            QMetaObject::invokeMethod(dialog, "accept");
            refused = Boxes.Asked;
            QVERIFY(dialog->isVisible());
            QCOMPARE(breaks->currentRow(), 2);
            breaks->removeRow(2);
            dialog->findChild<QPushButton*>("MakeUpDaysAdd")->click();
            auto* makeUps = dialog->findChild<QTableWidget*>("MakeUpDays");
            makeUps->item(0, 0)->setText(QStringLiteral("2026-12-19"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        item->trigger();
        QCOMPARE(refused.size(), 3);
        QCOMPARE(refused[0], "information: " + Worded(TText::ImportReport, {QStringLiteral("2")}));
        QVERIFY2(refused[1].startsWith(QStringLiteral("confirm: ")), qPrintable(refused[1]));
        QVERIFY2(refused[2].startsWith(QStringLiteral("error: ")) && refused[2].contains(QStringLiteral(", 3. (Karácsony)")) &&
                     refused[2].contains(Worded(TText::FaultOverlap, {FromAnsi("T\xE9li sz\xFCnet")})),
                 qPrintable(refused[2]));
        const TSchoolYearRead read = ReadSchoolYear(Dir->AnsiPath("tanev.ini"));
        QVERIFY(read.Year);
        QCOMPARE(read.Year->BreakDays.size(), std::size_t(2));
        QCOMPARE(read.Year->MakeUpDays.size(), std::size_t(1));
        QCOMPARE(read.Year->MakeUpDays[0].Weekday, 1);
        QCOMPARE(TitleDay(*form), FromAnsi("T\xE9li sz\xFCnet")); // shown at once
    }

    // The three forms of a date, typed key by key: into a field alone, into the year's
    // first and last day, and into a new break's first day, whose end is left empty.
    void datesAsTyped() {
        const struct {
            const char* Typed;
            QDate Read;
        } cases[] = {
            {"2027-06-18", {2027, 6, 18}}, {"2027.06.18.", {2027, 6, 18}}, {"2027. 06. 18.", {2027, 6, 18}},
            {"20270618", {2027, 6, 18}},   {"2027-13-01", {}},              {"2027-02-30", {}},
            {"202706", {}},                {"18.06.2027", {}},
        };
        TDateField alone(QDate(2026, 9, 1), nullptr);
        for (const auto& c : cases) {
            alone.selectAll();
            QTest::keyClicks(&alone, QString::fromLatin1(c.Typed));
            QVERIFY2(alone.date() == c.Read, c.Typed);
        }

        SetNow({2026, 9, 1});
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        AnswerDialog<QDialog>(form.get(), [&](QDialog* dialog) {
            Activate(dialog);
            auto type = [](QWidget* field, const char* text) {
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, QString::fromLatin1(text));
            };
            type(dialog->findChild<TDateField*>("FirstDay"), "2026-10-05");
            type(dialog->findChild<TDateField*>("LastDay"), "20270618");
            dialog->findChild<QPushButton*>("BreaksAdd")->click();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Oktober"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier); // the next cell
            auto* from = qobject_cast<TDateField*>(QApplication::focusWidget());
            QVERIFY(from);
            type(from, "2026-11-16");
            QTest::keyClick(from, Qt::Key_Tab); // out of the list: the end stays empty
            QMetaObject::invokeMethod(dialog, "accept");
        });
        MenuItem(*form, "Tanev1")->trigger();
        QCOMPARE(Boxes.Asked, QStringList());
        const TSchoolYearRead read = ReadSchoolYear(Dir->AnsiPath("tanev.ini"));
        QVERIFY(read.Year);
        QCOMPARE(FormatIsoDate(read.Year->FirstDay), std::string("2026-10-05"));
        QCOMPARE(FormatIsoDate(read.Year->LastDay), std::string("2027-06-18"));
        QCOMPARE(read.Year->BreakDays.size(), std::size_t(1));
        QCOMPARE(FormatDateSpan(read.Year->BreakDays[0].Days), std::string("2026-11-16"));
    }

    // Tab goes through the dialog and out of a filled list to OK; Ctrl+Tab moves between
    // cells; Escape asks before changes are thrown away, and closes an unchanged dialog.
    void keyboardThroughTheDialog() {
        SetNow({2026, 9, 1});
        Dir->Write(DataFile, TwoWeekDataFile());
        Dir->Write("tanev.ini", YearFile(GoOn).replace("[Munkanapok]", "Tavaszi sz\xFCnet=2027-04-01..2027-04-06\r\n"
                                                                       "Pihen\xF5nap=2026-11-02\r\n[Munkanapok]"));
        const QByteArray before = Dir->Read("tanev.ini");
        auto form = StartForm(Boxes, *Dir);
        QStringList walked;
        bool cellToCell = false;
        AnswerDialog<QDialog>(form.get(), [&](QDialog* dialog) {
            Activate(dialog);
            auto* breaks = dialog->findChild<QTableWidget*>("Breaks");
            QCOMPARE(breaks->rowCount(), 5);
            QWidget* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            dialog->findChild<QWidget*>("FirstDay")->setFocus();
            for (int press = 0; press < 40 && QApplication::focusWidget() != ok; ++press) {
                QWidget* at = QApplication::focusWidget();
                while (at && (at->objectName().isEmpty() || at->objectName().startsWith("qt_"))) at = at->parentWidget();
                walked << (at ? at->objectName() : QStringLiteral("?"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            walked << (QApplication::focusWidget() == ok ? QStringLiteral("OK") : QStringLiteral("not OK"));
            // Into the list again, and from its first cell to the next with Ctrl+Tab.
            breaks->setFocus();
            breaks->setCurrentCell(0, 0);
            breaks->edit(breaks->currentIndex());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            cellToCell = breaks->currentColumn() == 1 && breaks->isAncestorOf(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // the cell's editor closes
            QVERIFY(dialog->isVisible());
            QTest::keyClick(breaks, Qt::Key_Escape); // nothing changed: closes unasked
        });
        MenuItem(*form, "Tanev1")->trigger();
        QCOMPARE(walked.join(' '), QStringLiteral("FirstDay LastDay FirstLetter BreakRule Breaks BreaksAdd BreaksRemove "
                                                  "MakeUpDays MakeUpDaysAdd MakeUpDaysRemove WeekLetters WeekLettersAdd "
                                                  "WeekLettersRemove ImportHolidays OK"));
        QVERIFY(cellToCell);
        QCOMPARE(Boxes.Asked, QStringList());

        AnswerDialog<QDialog>(form.get(), [&](QDialog* dialog) {
            Activate(dialog);
            dialog->findChild<QPushButton*>("BreaksAdd")->click();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Tanitasi szunet"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            Boxes.Answers = {false, true};
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(dialog->isVisible()); // kept at No
            QCOMPARE(dialog->findChild<QTableWidget*>("Breaks")->rowCount(), 6);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
        });
        MenuItem(*form, "Tanev1")->trigger();
        QCOMPARE(Boxes.Asked, QStringList({"confirm: " + Lang(TText::YearDiscardQuestion),
                                           "confirm: " + Lang(TText::YearDiscardQuestion)}));
        QCOMPARE(Boxes.Defaults.value(0), TMessageBoxes::TAnswer::No);
        QCOMPARE(Dir->Read("tanev.ini"), before);
    }

    // Holidays imported first and the school's breaks typed after: the holidays that fall
    // in the breaks give way on one question; a holiday twice a year keeps its name.
    void importedHolidaysGiveWay() {
        SetNow({2026, 9, 1});
        Dir->Write(DataFile, TwoWeekDataFile());
        QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//y//HU\r\n";
        const char* holidays[][2] = {{"20261023", "Nemzeti \xC3\xBCnnep"}, {"20261101", "Mindenszentek"},
                                     {"20261225", "Kar\xC3\xA1" "csony"},   {"20261226", "Kar\xC3\xA1" "csony"},
                                     {"20270101", "\xC3\x9Cj\xC3\xA9v"},   {"20270315", "Nemzeti \xC3\xBCnnep"}};
        int uid = 0;
        for (const auto& h : holidays)
            ics += QByteArray("BEGIN:VEVENT\r\nUID:") + QByteArray::number(++uid) + "\r\nDTSTART;VALUE=DATE:" + h[0] +
                   "\r\nSUMMARY:" + h[1] + "\r\nEND:VEVENT\r\n";
        Dir->Write("holidays.ics", ics + "END:VCALENDAR\r\n");
        auto form = StartForm(Boxes, *Dir);
        int rowsAfterImport = 0, rowsAfterSecondImport = 0;
        AnswerDialog<QDialog>(form.get(), [&](QDialog* dialog) {
            auto* breaks = dialog->findChild<QTableWidget*>("Breaks");
            for (int i = 0; i < 2; ++i) { // the second time, nothing is listed twice
                QString offered;
                AnswerFileDialog(Dir->Path("holidays.ics"), &offered);
                dialog->findChild<QPushButton*>("ImportHolidays")->click();
                (i ? rowsAfterSecondImport : rowsAfterImport) = breaks->rowCount();
            }
            const QStringList own[] = {{FromAnsi("\xD5szi sz\xFCnet"), "2026-10-23", "2026-11-01"},
                                       {FromAnsi("T\xE9li sz\xFCnet"), "2026-12-21", "2027-01-03"}};
            for (const QStringList& row : own) {
                dialog->findChild<QPushButton*>("BreaksAdd")->click();
                for (int c = 0; c < 3; ++c) breaks->item(breaks->rowCount() - 1, c)->setText(row[c]);
            }
            Boxes.Answers = {true};
            QMetaObject::invokeMethod(dialog, "accept");
        });
        MenuItem(*form, "Tanev1")->trigger();
        QCOMPARE(rowsAfterImport, 6);
        QCOMPARE(rowsAfterSecondImport, 6);
        QCOMPARE(Boxes.Asked.size(), 3);
        QVERIFY2(Boxes.Asked[2].startsWith("confirm: ") &&
                     Boxes.Asked[2].contains(QStringLiteral("5")) && Boxes.Asked[2].contains(QStringLiteral("Mindenszentek")),
                 qPrintable(Boxes.Asked[2]));
        const TSchoolYearRead read = ReadSchoolYear(Dir->AnsiPath("tanev.ini"));
        QVERIFY(read.Year);
        QStringList kept;
        for (const TSchoolBreak& b : read.Year->BreakDays) kept << FromAnsi(b.Name);
        QCOMPARE(kept, QStringList({FromAnsi("Nemzeti \xFCnnep 2027-03-15"), FromAnsi("\xD5szi sz\xFCnet"),
                                    FromAnsi("T\xE9li sz\xFCnet")}));
        SetNow({2027, 3, 15});
        Tick(*form);
        QCOMPARE(TitleDay(*form), FromAnsi("Nemzeti \xFCnnep"));
    }

    // However large the screen's fonts, the dialog fits the screen and OK is in sight.
    void dialogFitsTheScreen() {
        SetNow({2026, 9, 1});
        Dir->Write(DataFile, TwoWeekDataFile());
        Dir->Write("tanev.ini", YearFile(GoOn));
        auto form = StartForm(Boxes, *Dir);
        QRect shown, screen;
        bool okInSight = false, importInSight = false;
        AnswerDialog<QDialog>(form.get(), [&](QDialog* dialog) {
            shown = dialog->frameGeometry();
            screen = dialog->screen()->availableGeometry();
            QWidget* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            okInSight = ok->isVisible() && dialog->rect().contains(QRect(ok->mapTo(dialog, QPoint()), ok->size()));
            QWidget* import = dialog->findChild<QWidget*>("ImportHolidays");
            import->setFocus(Qt::TabFocusReason);
            dialog->findChild<QScrollArea*>("YearPage")->ensureWidgetVisible(import);
            const QWidget* viewport = dialog->findChild<QScrollArea*>("YearPage")->viewport();
            importInSight = viewport->rect().contains(QRect(import->mapTo(viewport, QPoint()), import->size()));
        });
        MenuItem(*form, "Tanev1")->trigger();
        QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(shown.width()).arg(shown.height())
                                                        .arg(screen.width()).arg(screen.height())));
        QVERIFY(okInSight);
        QVERIFY(importInSight);
    }
};

QTEST_MAIN(FormYearTest)
#include "form_year_test.moc"
