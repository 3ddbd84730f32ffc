// The window and the calendar: weeks that begin on Monday, chosen in the menu, and a
// window left open that follows the clock across midnight.
#include "window_test_support.hpp"

#include "cp1250.hpp"
#include "lesson_clock.hpp"
#include "program_paths.hpp"
#include "settings.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace {

// The letter the window shows, in every place it shows it: "A", "B", or what disagreed.
QString ShownLetter(const TForm1& form) {
    const QString letter = Label(form, "hetl")->text();
    const QString inTitle = form.windowTitle().section(QLatin1Char('/'), 1).left(1);
    if (Label(form, "Label9")->text() != letter || inTitle != letter || (letter != "A" && letter != "B") ||
        GridTexts(form) != WeekTexts(letter[0].toLatin1()))
        return QStringLiteral("hetl %1, title %2").arg(letter, form.windowTitle());
    return letter;
}

QString TitleDay(const TForm1& form) { return form.windowTitle().section(QStringLiteral(" - "), 1, 1); }

// Boxes that let the test act while the save question is open.
class TTickingBoxes : public TScriptedBoxes {
public:
    std::function<void()> OnConfirm;
    using TScriptedBoxes::Confirm;
    bool Confirm(const QString& text, TAnswer byDefault) override {
        if (OnConfirm) OnConfirm();
        return TScriptedBoxes::Confirm(text, byDefault);
    }
};

} // namespace

class FormClockTest : public TFormTest {
    Q_OBJECT

    TDate Now{};
    void SetNow(TDate date) {
        Now = date;
        Dir->Clock = [this] { return TMoment{Now, {}}; };
    }
    // One wake-up of the window's clock, as at midnight or when the clock is set.
    void Tick(TForm1& form) { Find<TLessonClock>(form, "LessonClock")->Wake(); }

private slots:
    // Midnight passes in a window left open: the next tick shows the new day and its
    // week; in edit mode nothing changes until editing ends.
    void followsTheDate() {
        SetNow({2025, 1, 15});
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(TitleDay(*form), Lang(DayName(3)));
        Button(*form, "hetselect")->click(); // the user looks at the other week
        Tick(*form);                         // the same day: it stays
        QCOMPARE(Label(*form, "hetl")->text(), QStringLiteral("B"));
        QCOMPARE(GridTexts(*form), WeekTexts('B'));

        SetNow({2025, 1, 16});
        QCOMPARE(TitleDay(*form), Lang(DayName(3))); // until the timer looks
        Tick(*form);
        QCOMPARE(TitleDay(*form), Lang(DayName(4)));
        QCOMPARE(Label(*form, "nyil")->x(), 470);
        QCOMPARE(ShownLetter(*form), QStringLiteral("A"));
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));

        // The clock set forward over a weekend, to Tuesday of the next day-of-year week.
        SetNow({2025, 1, 21});
        Tick(*form);
        QCOMPARE(TitleDay(*form), Lang(DayName(2)));
        QCOMPARE(ShownLetter(*form), QStringLiteral("B"));

        Button(*form, "szerkesztes")->click();
        Button(*form, "hetselect")->click();
        SetNow({2025, 1, 22});
        Tick(*form);
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(TitleDay(*form), Lang(DayName(2)));
        QCOMPARE(Label(*form, "hetl")->text(), QStringLiteral("A"));
        Button(*form, "szerkesztes")->click(); // nothing typed: no question
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QCOMPARE(TitleDay(*form), Lang(DayName(3)));
        QCOMPARE(ShownLetter(*form), QStringLiteral("B"));
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // A tick while a message box is open (here the save question, asked after edit mode
    // has ended) leaves the window as it is; the handler's own refresh comes after it.
    void noRefreshWhileABoxIsOpen() {
        SetNow({2025, 1, 15});
        Dir->Write(DataFile, TwoWeekDataFile());
        TTickingBoxes boxes;
        auto form = StartForm(boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Rajz")));

        QString titleDuringQuestion;
        boxes.Answers = {false};
        boxes.OnConfirm = [&] {
            SetNow({2025, 1, 16});
            Tick(*form);
            titleDuringQuestion = form->windowTitle();
        };
        Button(*form, "szerkesztes")->click();
        QCOMPARE(boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)});
        QCOMPARE(titleDuringQuestion, Lang(TText::ProgramTitle)); // as leaving edit mode set it
        QCOMPARE(TitleDay(*form), Lang(DayName(4)));
        QCOMPARE(ShownLetter(*form), QStringLiteral("A"));
    }

    // The menu item turns the rule on and off: at once outside edit mode, when editing
    // ends in it, as the language items do. Tuesday 15 December 2026 is in an even
    // day-of-year week and an odd Monday week.
    void mondayWeeksItem_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("viewing") << false;
        QTest::newRow("editing") << true;
    }
    void mondayWeeksItem() {
        QFETCH(bool, editing);
        SetNow({2026, 12, 15});
        Dir->WriteOlderSettings();
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        auto* item = Find<QAction>(*form, "Hetfotol1");
        QVERIFY(item->isCheckable() && !item->isChecked());
        QCOMPARE(item->text(), Lang(TText::MondayWeeksItem));
        QCOMPARE(ShownLetter(*form), QStringLiteral("B"));
        QCOMPARE(Dir->Setting(KeyMondayWeeks), std::string("<missing>"));

        for (const bool on : {true, false}) {
            if (editing) Button(*form, "szerkesztes")->click();
            item->trigger();
            QCOMPARE(item->isChecked(), on);
            QCOMPARE(Dir->Setting(KeyMondayWeeks), std::string(on ? "1" : "0"));
            if (editing) {
                QCOMPARE(Label(*form, "hetl")->text(), QLatin1String(on ? "B" : "A")); // as before
                Button(*form, "szerkesztes")->click();
            }
            QCOMPARE(Mode(*form), QStringLiteral("viewing"));
            QCOMPARE(ShownLetter(*form), QLatin1String(on ? "A" : "B"));
            QVERIFY(form->windowTitle().contains(Lang(on ? TText::OddWeek : TText::EvenWeek) + "/"));
        }
        QCOMPARE(Boxes.Asked, QStringList());
    }

    // A choice that cannot be saved is reported, and the check mark does not claim it.
    void mondayWeeksNotSaved() {
        SetNow({2026, 12, 15});
        Dir->WriteOlderSettings();
        Dir->Write(DataFile, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        const std::string missing = Dir->AnsiPath(QStringLiteral("missing"));
        SetProgramPaths(PathsBeside(missing));
        auto* item = Find<QAction>(*form, "Hetfotol1");
        item->trigger();
        QCOMPARE(Boxes.Asked,
                 QStringList{"error: " + Worded(TText::CannotSave, {QString::fromStdString(missing + "/pelvanto.ini"),
                                                                    QString::fromLocal8Bit(strerror(ENOENT))})});
        QVERIFY(!item->isChecked());
        QCOMPARE(ShownLetter(*form), QStringLiteral("B"));
    }

    // A school week under the Monday rule, with even weeks B: one letter from Monday to
    // Friday, the next week's at the weekend, and the alternation goes on over New Year.
    void schoolWeekDayByDay() {
        Dir->Set(KeyMondayWeeks, "1");
        Dir->Write(DataFile, TwoWeekDataFile());
        SetNow({2026, 12, 14});
        auto form = StartForm(Boxes, *Dir);
        QVERIFY(Find<QAction>(*form, "Hetfotol1")->isChecked());
        // With Monday weeks the letter buttons name this week's letter: the odd week 51 is A.
        QCOMPARE(Find<QRadioButton>(*form, "AParos")->text(), QStringLiteral("A"));
        QVERIFY(Find<QRadioButton>(*form, "AParos")->isChecked());
        const std::pair<TDate, const char*> days[] = {
            {{2026, 12, 14}, "A"}, {{2026, 12, 15}, "A"}, {{2026, 12, 16}, "A"}, {{2026, 12, 17}, "A"},
            {{2026, 12, 18}, "A"}, {{2026, 12, 19}, "B"}, {{2026, 12, 20}, "B"}, {{2026, 12, 21}, "B"},
            {{2026, 12, 28}, "A"}, {{2027, 1, 2}, "B"},   {{2027, 1, 4}, "B"},   {{2027, 1, 11}, "A"},
        };
        for (const auto& [date, letter] : days) {
            SetNow(date);
            Tick(*form);
            const int weekday = IsoWeekday(date);
            QCOMPARE(TitleDay(*form), Lang(DayName(weekday)));
            QCOMPARE(ShownLetter(*form), QString::fromLatin1(letter));
            QCOMPARE(Label(*form, "nyil")->isHidden(), weekday > 5);
            // The weekend shows the coming week, and names its Monday.
            QLabel* ahead = Label(*form, "hetkezdet");
            QCOMPARE(ahead->isVisible() ? ahead->text() : QString(),
                     weekday > 5 ? FillIn(Lang(TText::ShownWeekMonday), {QString::fromStdString(FormatIsoDate(AddDays(date, 8 - weekday)))})
                                 : QString());
        }
        QCOMPARE(Boxes.Asked, QStringList());
    }
};

QTEST_MAIN(FormClockTest)
#include "form_clock_test.moc"
