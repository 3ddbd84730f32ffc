// Lesson times: the dialog that sets them, the lesson marked beside its number, and the
// lessons exported to a calendar file, through the real window on the offscreen platform.
#include "window_test_support.hpp"

#include "lesson_clock.hpp"
#include "cp1250.hpp"
#include "date_field.hpp"
#include "lesson_marker.hpp"
#include "lesson_times.hpp"
#include "settings.hpp"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// Tuesday 14 January 2025, in week 3: an A week while even weeks are B weeks.
constexpr TDate Tuesday{2025, 1, 14};

// Lessons 1 to 4 and 6 timed; 5 and 7 not.
const char* const Times = "[Csenget\xE9s]\r\n1=08:00-08:45\r\n2=08:55-09:40\r\n3=09:50-10:35\r\n"
                          "4=10:50-11:35\r\n5=\r\n6=12:40-13:25\r\n";

TLessonMarker* Marker(const TForm1& form) { return Find<TLessonMarker>(form, "oramarker"); }

QString Description(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Description) : QStringLiteral("<not accessible>");
}


QLineEdit* Field(QDialog* dialog, const char* kind, int lesson) {
    return dialog->findChild<QLineEdit*>(QLatin1String(kind) + QString::number(lesson));
}

// Answers the export's two dialogs: the last day (none: cancel), then the file
// (empty: cancel), and tells what they offered.
struct TExportAnswers {
    QDate LastDay;
    QString File;
    QDate OfferedDay{}, EarliestDay{};
    QString OfferedFile{};
    bool FileAsked = false;
};
void AnswerExport(QObject* context, TExportAnswers& a) {
    AnswerDialog<QDialog>(context, [context, &a](QDialog* dialog) {
        auto* lastDay = dialog->findChild<TDateField*>(QStringLiteral("LastDay"));
        if (!lastDay) return dialog->reject();
        a.OfferedDay = lastDay->date();
        a.EarliestDay = lastDay->minimumDate();
        if (!a.LastDay.isValid()) return dialog->reject();
        lastDay->setDate(a.LastDay);
        AnswerDialog<QFileDialog>(context, [&a](QFileDialog* files) {
            a.FileAsked = true;
            a.OfferedFile = files->selectedFiles().value(0);
            if (a.File.isEmpty()) return files->reject();
            if (auto* typed = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) typed->setText(a.File);
            QMetaObject::invokeMethod(files, "accept");
        });
        dialog->accept();
    });
}

QString Report(int exported, int untimed) {
    return "information: " +
           Lang(TText::CalendarReport).replace("%1", QString::number(exported)).replace("%2", QString::number(untimed));
}

} // namespace

class FormTimesTest : public TFormTest {
    Q_OBJECT

    // With its documents folder, where the calendar file is first offered. Made by
    // initTestCase: a run that only lists the tests never destroys this object.
    std::optional<QTemporaryDir> Home;

    std::unique_ptr<TForm1> StartWithTimes(TDate date, TTimeOfDay now, const QByteArray& times = Times) {
        Dir = std::make_unique<TProgramDir>(date);
        Dir->Clock = [date, now] { return TMoment{date, now}; };
        Dir->Write(DataFile, TwoWeekDataFile());
        Dir->Write(SettingsFile, "[Default]\r\nDBFN=" + QFile::encodeName(Dir->Path(DataFile)) + "\r\n" + times);
        return StartForm(Boxes, *Dir);
    }

private slots:
    void initTestCase() {
        Home.emplace();
        qputenv("HOME", QFile::encodeName(Home->path()));
        qunsetenv("XDG_CONFIG_HOME");
        QVERIFY(QDir(Home->path()).mkpath(QStringLiteral("Documents")));
    }

    void lessonMarked_data() {
        QTest::addColumn<TDate>("date");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("marked");
        QTest::newRow("inside lesson 3") << Tuesday << 10 << 0 << "now 3";
        QTest::newRow("lesson 3 has begun") << Tuesday << 9 << 50 << "now 3";
        QTest::newRow("lesson 3 has ended") << Tuesday << 10 << 35 << "next 4";
        QTest::newRow("before school") << Tuesday << 7 << 0 << "next 1";
        QTest::newRow("past the untimed lesson 5") << Tuesday << 11 << 40 << "next 6";
        QTest::newRow("after the last lesson") << Tuesday << 14 << 0 << "none";
        QTest::newRow("Friday") << TDate{2025, 1, 17} << 8 << 30 << "now 1";
        QTest::newRow("Saturday") << TDate{2025, 1, 18} << 10 << 0 << "none";
    }
    void lessonMarked() {
        QFETCH(TDate, date);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, marked);
        auto form = StartWithTimes(date, {hour, minute, 0});
        QCOMPARE(Boxes.Asked, QStringList());
        QCOMPARE(Marked(*form), marked);

        // Every timed number tells its times; the marked one says what it is, and so
        // does the grid, first of all.
        const QString spans[] = {"08:00–08:45", "08:55–09:40", "09:50–10:35", "10:50–11:35", "", "12:40–13:25", ""};
        const int markedLesson = marked == "none" ? -1 : marked.right(1).toInt() - 1;
        for (int lesson = 0; lesson < 7; ++lesson) {
            QCOMPARE(ShownAsToolTip(LessonNumber(*form, lesson)->toolTip()), spans[lesson]);
            QString expected = spans[lesson];
            if (lesson == markedLesson)
                expected = Lang(marked.startsWith("now") ? TText::LessonNow : TText::LessonNext)
                               .replace("%1", QString::number(lesson + 1))
                               .replace("%2", spans[lesson]);
            QCOMPARE(Description(LessonNumber(*form, lesson)), expected);
            if (lesson == markedLesson) {
                QCOMPARE(AccessibleName(Marker(*form)), expected);
                QVERIFY2(Description(Grid(*form)).startsWith(expected + ". "), qPrintable(Description(Grid(*form))));
            }
        }
        if (markedLesson < 0) QVERIFY(!Description(Grid(*form)).startsWith(Lang(TText::LessonNow).left(4)));
    }

    // Lesson 3 of a Tuesday, in words: "Most: 3. óra, 09:50–10:35".
    void descriptionInBothLanguages() {
        auto form = StartWithTimes(Tuesday, {10, 0, 0});
        QCOMPARE(Description(LessonNumber(*form, 2)), QStringLiteral("Most: 3. óra, 09:50–10:35"));
        MenuItem(*form, "Angol1")->trigger();
        QCOMPARE(Description(LessonNumber(*form, 2)), QStringLiteral("Now: lesson 3, 09:50–10:35"));
        QCOMPARE(Marked(*form), QStringLiteral("now 3"));
    }

    // Only the current week in viewing mode is marked; the mark comes back with it.
    void markOnlyOnTheCurrentWeekWhileViewing() {
        auto form = StartWithTimes(Tuesday, {10, 0, 0});
        QCOMPARE(Marked(*form), QStringLiteral("now 3"));
        Button(*form, "hetselect")->click(); // week B
        QCOMPARE(Marked(*form), QStringLiteral("none"));
        QCOMPARE(Description(LessonNumber(*form, 2)), QStringLiteral("09:50–10:35"));
        Button(*form, "hetselect")->click();
        QCOMPARE(Marked(*form), QStringLiteral("now 3"));
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(Marked(*form), QStringLiteral("none"));
        Button(*form, "szerkesztes")->click(); // nothing typed: no question
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(Marked(*form), QStringLiteral("now 3"));
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // As the clock goes on, the window's lesson clock wakes at each moment it sleeps until,
    // and the mark moves at the lesson's starts and ends.
    void markFollowsTheClock() {
        TTimeOfDay now{9, 30, 0};
        auto form = StartWithTimes(Tuesday, now);
        Dir->Clock = [&now] { return TMoment{Tuesday, now}; };
        auto* clock = Find<TLessonClock>(*form, "LessonClock");
        clock->Check();
        QCOMPARE(Marked(*form), QStringLiteral("now 2"));
        QStringList seen;
        QString last = Marked(*form);
        while (clock->NextWake() < SecondsPerDay) {
            const int at = clock->NextWake();
            now = {at / 3600, at / 60 % 60, at % 60};
            clock->Wake();
            if (Marked(*form) == last) continue; // a reminder's wake-up
            last = Marked(*form);
            seen << QStringLiteral("%1:%2 %3").arg(now.Hour).arg(now.Minute, 2, 10, QLatin1Char('0')).arg(last);
        }
        QCOMPARE(seen, (QStringList{"9:40 next 3", "9:50 now 3", "10:35 next 4", "10:50 now 4", "11:35 next 6",
                                    "12:40 now 6", "13:25 none"}));
    }

    // One reading of the clock gives the day and the time: read across midnight, Friday's
    // lessons are never paired with Saturday's early hours.
    void oneReadingAcrossMidnight() {
        auto form = StartWithTimes(Tuesday, {9, 30, 0});
        QCOMPARE(Marked(*form), QStringLiteral("now 2"));
        int readings = 0;
        Dir->Clock = [&readings] {
            return ++readings % 2 == 1 ? TMoment{{2025, 1, 17}, {23, 59, 59}} : TMoment{{2025, 1, 18}, {8, 20, 0}};
        };
        auto* clock = Find<TLessonClock>(*form, "LessonClock");
        for (int i = 0; i < 4; ++i) {
            clock->Wake();
            QCOMPARE(Marked(*form), QStringLiteral("none"));
        }
        QVERIFY(readings >= 4);
    }

    // The window's clock sleeps until the next lesson's start or end, or the next
    // reminder, and moves the mark then; in edit mode its wake-ups mark nothing.
    void clockTimerMovesTheMark() {
        TTimeOfDay now{9, 39, 50};
        auto form = StartWithTimes(Tuesday, now);
        Dir->Clock = [&now] { return TMoment{Tuesday, now}; };
        auto* clock = Find<TLessonClock>(*form, "LessonClock");
        const auto tick = [clock] { clock->Wake(); };
        tick();
        QCOMPARE(clock->NextWake(), (9 * 60 + 40) * 60); // lesson 2's end
        QCOMPARE(Marked(*form), QStringLiteral("now 2"));
        now = {9, 40, 0};
        tick();
        QCOMPARE(Marked(*form), QStringLiteral("next 3"));
        QCOMPARE(clock->NextWake(), (9 * 60 + 45) * 60); // lesson 3's reminder, 5 minutes ahead

        Button(*form, "szerkesztes")->click();
        now = {9, 50, 0};
        tick();
        QCOMPARE(Marked(*form), QStringLiteral("none"));
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Marked(*form), QStringLiteral("now 3"));
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // With no times the window looks exactly as it did before lessons had times: the
    // only thing the times add on screen is the mark, and it is not there.
    void noTimesNoChangeOnScreen_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("no times section") << QByteArray();
        QTest::newRow("empty and bad values") << QByteArray("[Csenget\xE9s]\r\n1=\r\n2=9:00\r\n3=ten-eleven\r\n");
    }
    void noTimesNoChangeOnScreen() {
        QFETCH(QByteArray, settings);
        auto form = StartWithTimes(Tuesday, {10, 0, 0}, settings);
        QCOMPARE(Marked(*form), QStringLiteral("none"));
        for (int lesson = 0; lesson < 7; ++lesson) {
            QCOMPARE(LessonNumber(*form, lesson)->toolTip(), QString());
            QCOMPARE(Description(LessonNumber(*form, lesson)), QString());
        }
        const QImage shown = form->grab().toImage();
        delete Marker(*form);
        QCOMPARE(form->grab().toImage(), shown);

        // The same grab tells a mark apart.
        auto marked = StartWithTimes(Tuesday, {10, 0, 0});
        QVERIFY(marked->grab().toImage() != shown);
    }

    // The dialog shows the times saved and saves what is accepted; the window marks at once.
    void dialogSavesTimes() {
        auto form = StartWithTimes(Tuesday, {10, 0, 0}, QByteArray("[Csenget\xE9s]\r\n2=08:55-09:40\r\n"));
        QCOMPARE(Marked(*form), QStringLiteral("none"));
        QStringList shown, names;
        QString firstFocus, leadName;
        int leadShown = -1;
        AnswerDialog<QDialog>(form.get(), [&](QDialog* dialog) {
            for (int lesson = 1; lesson <= 7; ++lesson)
                for (const char* kind : {"Start", "End"}) {
                    shown << Field(dialog, kind, lesson)->text();
                    names << AccessibleName(Field(dialog, kind, lesson));
                }
            // From the keyboard: the focus starts in lesson 1's start; Tab goes on to its end.
            firstFocus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            QTest::keyClicks(Field(dialog, "Start", 1), "8:00");
            QTest::keyClick(Field(dialog, "Start", 1), Qt::Key_Tab);
            names << (dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString());
            QTest::keyClicks(Field(dialog, "End", 1), "8:45");
            // The reminder's lead: the default for a file without it, and what the field says.
            auto* lead = dialog->findChild<QSpinBox*>(QStringLiteral("ReminderLead"));
            leadShown = lead->value();
            leadName = AccessibleName(lead);
            lead->setValue(10);
            Field(dialog, "Start", 3)->setText("9:50");
            Field(dialog, "End", 3)->setText("10:35");
            QTest::keyClick(Field(dialog, "End", 3), Qt::Key_Return);
        });
        MenuItem(*form, "Csengetes1")->trigger();

        QCOMPARE(shown, (QStringList{"", "", "08:55", "09:40", "", "", "", "", "", "", "", "", "", ""}));
        QCOMPARE(firstFocus, QStringLiteral("Start1"));
        QCOMPARE(names.mid(0, 4), (QStringList{"1. óra kezdete", "1. óra vége", "2. óra kezdete", "2. óra vége"}));
        QCOMPARE(names.last(), QStringLiteral("End1"));
        QCOMPARE(Boxes.Asked, QStringList());
        QCOMPARE(Dir->Read(SettingsFile).mid(Dir->Read(SettingsFile).indexOf("[Cseng")),
                 QByteArray("[Csenget\xE9s]\r\n2=08:55-09:40\r\n1=08:00-08:45\r\n3=09:50-10:35\r\n"
                            "Eml\xE9keztet\xF5=10\r\n"));
        QCOMPARE(leadShown, DefaultReminderLead);
        QCOMPARE(leadName, QStringLiteral("Emlékeztető az óra előtt (perc, 0: nincs):"));
        QCOMPARE(Marked(*form), QStringLiteral("now 3"));
    }

    // A wrong time is refused with a message naming the lesson; the dialog stays open
    // at the field to mend, and nothing is saved until all is right.
    void dialogRefusesWrongTimes_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("not a time") << "9:00"
                                    << "9:75" << int(TText::TimesNotATime) << "End2";
        QTest::newRow("start only") << "9:00"
                                    << "" << int(TText::TimesNotATime) << "End2";
        QTest::newRow("end only") << ""
                                  << "9:45" << int(TText::TimesNotATime) << "Start2";
        QTest::newRow("end before start") << "9:45"
                                          << "9:00" << int(TText::TimesOutOfOrder) << "Start2";
        QTest::newRow("overlaps lesson 1") << "8:30"
                                           << "9:15" << int(TText::TimesOutOfOrder) << "Start2";
    }
    void dialogRefusesWrongTimes() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, message);
        QFETCH(QString, focus);
        auto form = StartWithTimes(Tuesday, {10, 0, 0}, QByteArray());
        const QByteArray settings = Dir->Read(SettingsFile);
        bool stayedOpen = false;
        QString focused;
        AnswerDialog<QDialog>(form.get(), [&](QDialog* dialog) {
            Field(dialog, "Start", 1)->setText("8:00");
            Field(dialog, "End", 1)->setText("8:45");
            Field(dialog, "Start", 2)->setText(start);
            Field(dialog, "End", 2)->setText(end);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            stayedOpen = dialog->isVisible();
            focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            QTest::keyClick(Field(dialog, "Start", 2), Qt::Key_Escape);
        });
        MenuItem(*form, "Csengetes1")->trigger();

        QVERIFY(stayedOpen);
        QCOMPARE(focused, focus);
        QCOMPARE(Boxes.Asked, QStringList{"error: " + Lang(TText(message)).replace("%1", "2")});
        QCOMPARE(Dir->Read(SettingsFile), settings);
        QCOMPARE(Marked(*form), QStringLiteral("none"));
    }

    // A saved value the window leaves out is shown as it stands: OK names its lesson and
    // keeps it, rather than writing it away unseen.
    void dialogNamesWrongSavedTimes() {
        const QByteArray saved("[Csenget\xE9s]\r\n1=08:00-08:45\r\n2=09:00\r\n");
        auto form = StartWithTimes(Tuesday, {10, 0, 0}, saved);
        const QByteArray settings = Dir->Read(SettingsFile);
        QVERIFY(settings.contains(saved));
        QStringList shown;
        bool stayedOpen = false;
        QString focused;
        AnswerDialog<QDialog>(form.get(), [&](QDialog* dialog) {
            shown << Field(dialog, "Start", 2)->text() << Field(dialog, "End", 2)->text();
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            stayedOpen = dialog->isVisible();
            focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            QTest::keyClick(Field(dialog, "Start", 2), Qt::Key_Escape);
        });
        MenuItem(*form, "Csengetes1")->trigger();

        QCOMPARE(shown, (QStringList{"09:00", ""}));
        QVERIFY(stayedOpen);
        QCOMPARE(focused, QStringLiteral("End2"));
        QCOMPARE(Boxes.Asked, QStringList{"error: " + Lang(TText::TimesNotATime).replace("%1", "2")});
        QCOMPARE(Dir->Read(SettingsFile), settings);
    }

    // Tuesday to Friday of an A week: five timed lessons a day, two without a time. In
    // edit mode the lessons go as typed, and nothing is saved.
    void exportToCalendar_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("viewing") << false;
        QTest::newRow("editing") << true;
    }
    void exportToCalendar() {
        QFETCH(bool, editing);
        auto form = StartWithTimes(Tuesday, {10, 0, 0});
        const QByteArray data = Dir->Read(DataFile);
        if (editing) {
            Button(*form, "szerkesztes")->click();
            QVERIFY(TypeInCell(*form, 1, 0, QStringLiteral("Rajz, ének")));
        }
        TExportAnswers answers{QDate(2025, 1, 17), Dir->Path("orarend.ics")};
        AnswerExport(form.get(), answers);
        MenuItem(*form, "Naptar1")->trigger();

        QCOMPARE(answers.OfferedDay, QDate(2025, 1, 31)); // the end of the term
        QCOMPARE(answers.EarliestDay, QDate(2025, 1, 14));
        QCOMPARE(answers.OfferedFile, QDir(Home->path()).filePath("Documents/" + Lang(TText::ProgramTitle) + ".ics"));
        QCOMPARE(Boxes.Asked, QStringList{Report(20, 8)});
        const QString file = QString::fromUtf8(Dir->Read("orarend.ics"));
        QVERIFY2(file.startsWith("BEGIN:VCALENDAR\r\n") && file.endsWith("END:VCALENDAR\r\n"), qPrintable(file));
        QCOMPARE(file.count("BEGIN:VEVENT"), 20);
        const QString tuesdayFirst = editing ? "Rajz\\, ének" : "Óra A10";
        QVERIFY(file.contains("DTSTART:20250114T080000\r\nDTEND:20250114T084500\r\nSUMMARY:" + tuesdayFirst + "\r\n"));
        QVERIFY(file.contains("DTSTART:20250117T124000\r\nDTEND:20250117T132500\r\nSUMMARY:Óra A45\r\n"));
        QVERIFY(!file.contains("Óra A14") && !file.contains("Óra B"));
        QCOMPARE(Mode(*form), QString::fromLatin1(editing ? "editing" : "viewing"));
        QCOMPARE(Dir->Read(DataFile), data);
    }

    // With no time set nothing can go into a calendar: the count says so, and no file is asked for.
    void exportWithoutTimes() {
        auto form = StartWithTimes(Tuesday, {10, 0, 0}, QByteArray());
        TExportAnswers answers{QDate(2025, 1, 31), Dir->Path("orarend.ics")};
        AnswerExport(form.get(), answers);
        MenuItem(*form, "Naptar1")->trigger();
        QCOMPARE(Boxes.Asked, QStringList{Report(0, 14 * 7)}); // 14 school days of seven lessons
        QVERIFY(!answers.FileAsked);
        QVERIFY(!Dir->Exists("orarend.ics"));
    }

    // Cancelling either dialog writes nothing and says nothing.
    void exportCancelled() {
        auto form = StartWithTimes(Tuesday, {10, 0, 0});
        TExportAnswers noDay;
        AnswerExport(form.get(), noDay);
        MenuItem(*form, "Naptar1")->trigger();
        TExportAnswers noFile{QDate(2025, 1, 17), QString()};
        AnswerExport(form.get(), noFile);
        MenuItem(*form, "Naptar1")->trigger();
        QVERIFY(!noDay.FileAsked && noFile.FileAsked);
        QCOMPARE(Boxes.Asked, QStringList());
        QCOMPARE(QDir(Dir->Path(".")).entryList(QDir::Files),
                 (QStringList{"nyelv.ini", "pelvanto.ini", "timetable.dat"}));
    }

    // A file that cannot be written is one error box that names it, and no report.
    void exportFailure() {
        auto form = StartWithTimes(Tuesday, {10, 0, 0});
        const QString path = Dir->Path("no-such-folder/orarend.ics");
        TExportAnswers answers{QDate(2025, 1, 17), path};
        AnswerExport(form.get(), answers);
        MenuItem(*form, "Naptar1")->trigger();
        QCOMPARE(Boxes.Asked.size(), 1);
        QCOMPARE(Boxes.Asked[0],
                 "error: " + Worded(TText::CannotSave, {path, QString::fromLocal8Bit(strerror(ENOENT))}));
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
    }
};

QTEST_MAIN(FormTimesTest)
#include "form_times_test.moc"
