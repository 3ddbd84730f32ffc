// The window with files in odd states: unreadable settings or language files at start,
// a folder copied from Windows, and a refresh that crosses midnight.
#include "lesson_clock.hpp"
#include "window_test_support.hpp"

#include "settings.hpp"
#include "start_up.hpp"

#include <QDir>
#include <QDirIterator>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

namespace {

// A folder in a file's place, as the error box words it in Hungarian: the language of the
// shipped settings, and of the program before it has read any.
QString UnreadableText(const QString& path) {
    return Lang("Magyar", TText::CannotRead).replace("%1", path).replace("%2", "Is a directory");
}

} // namespace

class FormFilesTest : public TFormTest {
    Q_OBJECT

private slots:
    // One error box naming the file and the reason, then the end: nothing is written
    // over what could not be read, and no defaults are put in its place.
    void unreadableFileAtStartEndsTheProgram_data() {
        QTest::addColumn<QString>("unreadable");
        QTest::newRow("settings file") << QStringLiteral("pelvanto.ini");
        QTest::newRow("language file") << QStringLiteral("nyelv.ini");
    }
    void unreadableFileAtStartEndsTheProgram() {
        QFETCH(QString, unreadable);
        QFile::remove(Dir->Path(unreadable));
        QVERIFY(QDir().mkdir(Dir->Path(unreadable))); // reads fail with EISDIR, even for root
        Dir->Write(QStringLiteral("timetable.dat"), TwoWeekDataFile());

        QList<int> ended;
        TForm1 form(Boxes, [&](int exitStatus) { ended << exitStatus; }, Dir->Handed());
        QCOMPARE(ended, QList<int>{1});
        QCOMPARE(Boxes.Asked, QStringList{"error: " + UnreadableText(Dir->Path(unreadable))});
        QVERIFY(QDir(Dir->Path(unreadable)).isEmpty());
        QCOMPARE(GetLesson(form.Document().Stored, 'A', 0, 0), std::string()); // the timetable was not read
    }

    // The language file becomes unreadable while the window is open. Closing must still
    // work: outside edit mode after one error box; in edit mode the close question is
    // asked with the built-in wording of the language in use, and No keeps the typing.
    void closingWithoutALanguageFile_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("answer");
        QTest::newRow("viewing") << false << QStringLiteral("Magyar") << true;
        QTest::newRow("editing, Magyar, No") << true << QStringLiteral("Magyar") << false;
        QTest::newRow("editing, English, Yes") << true << QStringLiteral("English") << true;
    }
    void closingWithoutALanguageFile() {
        QFETCH(bool, editing);
        QFETCH(QString, language);
        QFETCH(bool, answer);
        Dir->Set("Nyelv", language.toStdString());
        Dir->Write(QStringLiteral("timetable.dat"), TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        if (editing) {
            Button(*form, "szerkesztes")->click();
            QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Matek")));
        }
        const QString question = Lang(TText::CloseQuestion);
        QVERIFY(QFile::remove(Dir->Path("nyelv.ini")));
        QVERIFY(QDir().mkdir(Dir->Path("nyelv.ini")));
        Boxes.Answers = {answer};

        form->close();
        if (editing)
            QCOMPARE(Boxes.Asked, QStringList{"confirm: " + question}); // built in, as the shipped file words it
        else
            QCOMPARE(Boxes.Asked, QStringList()); // viewing closes without a word: nothing to ask
        QCOMPARE(form->isVisible(), editing && !answer);
        if (!answer) QCOMPARE(CellText(*form, 0, 0), QStringLiteral("Matek"));
    }

    // The language file becomes a folder while the window runs (an upgrade, a network
    // folder that fails). The clock's ticks go on: a refresh that is due fails with one
    // box, not one a tick; in edit mode nothing needs the file, the typing stays, and
    // closing still asks.
    void languageFileGoneWhileRunning_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("viewing") << false;
        QTest::newRow("editing") << true;
    }
    void languageFileGoneWhileRunning() {
        QFETCH(bool, editing);
        Dir->Write(QStringLiteral("timetable.dat"), TwoWeekDataFile());
        Dir->Write(QStringLiteral("pelvanto.ini"), QByteArray("[Csenget\xE9s]\r\n1=00:00-23:58\r\n"));
        TDate today = TestToday;
        TTimeOfDay now{9, 0, 0};
        Dir->Clock = [&] { return TMoment{today, now}; };
        auto form = StartForm(Boxes, *Dir);
        if (editing) {
            Button(*form, "szerkesztes")->click();
            QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Fizika")));
        }
        QVERIFY(QFile::remove(Dir->Path("nyelv.ini")));
        QVERIFY(QDir().mkdir(Dir->Path("nyelv.ini")));

        auto* clock = Find<TLessonClock>(*form, "LessonClock");
        for (int tick = 0; tick < 3; ++tick) {
            now.Minute += 1;
            if (tick == 1) today.Day += 1; // a new day: a refresh is due
            if (tick == 2) now = {23, 59, 0}; // the lesson's mark goes
            clock->Wake();
        }
        // Once, in both modes: in edit mode the reminders still need their words.
        QCOMPARE(Boxes.Asked, QStringList{"error: " + UnreadableText(Dir->Path("nyelv.ini"))});
        QCOMPARE(form->EditSession() != nullptr, editing);
        Boxes.Asked.clear();
        Boxes.Answers = {false};
        form->close();
        QCOMPARE(form->isVisible(), editing);
        if (editing) {
            QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang("Magyar", TText::CloseQuestion)});
            QCOMPARE(CellText(*form, 0, 0), QStringLiteral("Fizika"));
        }
    }

    // A translation without the edit button's captions (texts 9 and 11), or with both
    // the same, would leave no way to tell the two apart: the built-in captions stand in,
    // one message at start says why, and an edit can be saved.
    void editCaptionsMissing_data() {
        QTest::addColumn<QByteArray>("captions");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("equal") << QByteArray("00009=Edit\r\n00011=Edit\r\n");
    }
    void editCaptionsMissing() {
        QFETCH(QByteArray, captions);
        QByteArray language = "[Languages]\r\n00000=English\r\n00001=-\r\n[English]\r\n";
        for (TextId id = 1; id <= 8; ++id) language += LangKey(id).c_str() + QByteArray("=Day") + QByteArray::number(id) + "\r\n";
        language += captions + "00019=Save?\r\n";
        Dir->Write(QStringLiteral("nyelv.ini"), language);
        Dir->Set("Nyelv", "English");
        Dir->Write(QStringLiteral("timetable.dat"), TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Boxes.Asked, QStringList{"information: " + Worded(TText::EditCaptionsMissing,
                                                                     {Dir->Path("nyelv.ini"), "English"})});
        auto* edit = Button(*form, "szerkesztes");
        QCOMPARE(edit->text(), QStringLiteral("Edit"));
        edit->click();
        QCOMPARE(edit->text(), QStringLiteral("Finish editing"));
        QVERIFY(form->EditSession());
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Fizika")));
        Boxes.Answers = {true};
        edit->click();
        QVERIFY(!form->EditSession());
        QCOMPARE(edit->text(), QStringLiteral("Edit"));
        QCOMPARE(Boxes.Asked.size(), 2); // the save question; the message came once
        QCOMPARE(LessonIn(Dir->Read(QStringLiteral("timetable.dat")), 'A', 0, 0), QByteArray("Fizika"));
    }

    // An installed program, run where there is no home of the user's own (root with a
    // relative HOME): one error box, and nothing written beside the program or elsewhere.
    void noHomeIsOneErrorAndNothingWritten() {
        const QString root = Dir->Path("root");
        QVERIFY(QDir().mkpath(root + "/usr/bin") && QDir().mkpath(root + "/usr/share/pelvanto"));
        QVERIFY(QFile::copy(QFile::decodeName(ShippedLanguageFile), root + "/usr/share/pelvanto/nyelv.ini"));
        const TEnvironment env = [](const std::string& name) {
            return name == "HOME" ? std::string("relative") : std::string();
        };
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(root); // where a relative home would lead

        // As the program entry does: the window opens only when its files have a place.
        if (SetUpProgramPaths(QFile::encodeName(root + "/usr/bin").toStdString(), env, Boxes))
            TForm1 form(Boxes, [](int) {}, Dir->Handed());
        QDir::setCurrent(oldCwd);

        // Worded as the program speaks before it has read its settings: in Hungarian.
        QCOMPARE(Boxes.Asked, QStringList{"error: " + Lang("Magyar", TText::NoHomeFolder).replace("%1", "relative")});
        QStringList files;
        for (QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            files << QDir(root).relativeFilePath(it.next());
        files.sort();
        QCOMPARE(files,
                 (QStringList{"usr", "usr/bin", "usr/share", "usr/share/pelvanto", "usr/share/pelvanto/nyelv.ini"}));
    }

    // The clock moves on during the refresh: Monday of week 1, then Tuesday of week 2.
    // Week shown, marker, day name, parity word and letter all come from the first.
    void oneDatePerRefresh() {
        Dir->WriteOlderSettings(); // day-of-year weeks, where the two days differ in week
        int calls = 0;
        Dir->Clock = [&calls] { return TMoment{++calls == 1 ? TDate{2025, 1, 6} : TDate{2025, 1, 7}, {}}; };
        Dir->Write(QStringLiteral("timetable.dat"), TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);

        QCOMPARE(Boxes.Asked, QStringList());
        QCOMPARE(Label(*form, "hetl")->text(), QStringLiteral("A"));
        QCOMPARE(Label(*form, "nyil")->x(), 80);
        QVERIFY2(form->windowTitle().startsWith(Lang(TText::ProgramTitle) + " - " + Lang(DayName(1)) + " - " +
                                                Lang(TText::OddWeek) + "/A " + Lang(TText::WeekWord)),
                 qPrintable(form->windowTitle()));
    }

    // The Windows program's folder as it was copied: its DBFN names a Windows path.
    void windowsFolderWorksAsItStands() {
        const QByteArray settings = "[Default]\r\nDBFN=C:\\Pelvanto\\timetable.dat\r\nP\xE1ros h\xE9t:B h\xE9t=1\r\n"
                                    "Nyelv=Magyar\r\n";
        Dir->Write(QStringLiteral("pelvanto.ini"), settings);
        Dir->Write(QStringLiteral("timetable.dat"), TwoWeekDataFile());
        QVERIFY(QDir().mkdir(Dir->Path("cwd")));
        {
            const TWorkingFolder cwd(Dir->AnsiPath("cwd"));
            auto form = StartForm(Boxes, *Dir);
            QCOMPARE(Boxes.Asked, QStringList());
            QCOMPARE(GridTexts(*form), WeekTexts('A'));
            QTest::mouseClick(Button(*form, "szerkesztes"), Qt::LeftButton);
            QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Fizika")));
            Boxes.Answers = {true};
            QTest::mouseClick(Button(*form, "szerkesztes"), Qt::LeftButton);
        }

        QCOMPARE(LessonIn(Dir->Read("timetable.dat"), 'A', 0, 0), QByteArray("Fizika"));
        QCOMPARE(Dir->Read("pelvanto.ini"), settings);
        QVERIFY(QDir(Dir->Path("cwd")).isEmpty());
        for (const QString& name : QDir(Dir->Path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
            QVERIFY2(!name.contains('\\'), qPrintable(name));
    }
};

QTEST_MAIN(FormFilesTest)
#include "form_files_test.moc"
