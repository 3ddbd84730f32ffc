// Nothing typed or stored is lost unasked: another program's save during an edit, the
// end of the desktop session, a signal, and a lost display.
#include "window_test_support.hpp"

#include "recovery.hpp"
#include "session_end.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString DataFileName = QStringLiteral("timetable.dat");
const QString RecoveryFile = QStringLiteral("timetable.dat.recovery");
const char* const ChildCommand = "open-the-window-in";

QByteArray WithLesson(QByteArray file, char week, int day, int lesson, const QByteArray& text) {
    PutLesson(file, week, day, lesson, text);
    return file;
}

// The record a recovery file keeps, and the data file's bytes its edit began from.
QByteArray KeptRecord(const QByteArray& recoveryFile) { return recoveryFile.right(DataFileSize); }
QByteArray KeptBase(const QByteArray& recoveryFile) { return recoveryFile.mid(13, DataFileSize); }

void PutRecovery(const QString& dataFile, const QByteArray& work, const QByteArray& base) {
    TKeptTyping kept;
    std::memcpy(&kept.Work, work.constData(), sizeof kept.Work);
    kept.Base = base.toStdString();
    WriteRecovery(QFile::encodeName(dataFile).toStdString(), kept);
}

// The child's part: the program's window on the folder, with the program's watch over
// its end; in edit mode with "Matek" typed and "Fiz" still in an open cell editor.
int RunChild(const QString& dir, const QString& mode) {
    ResetProgramState(QFile::encodeName(dir).toStdString());
    TScriptedBoxes boxes;
    const std::unique_ptr<TForm1> form = std::make_unique<TForm1>(
        boxes, [](int) {}, [] { return TMoment{TestToday, {}}; });
    form->show();
    const TSessionWatch watch(*form);
    if (mode == QLatin1String("editing")) {
        Button(*form, "szerkesztes")->click();
        if (!TypeInCell(*form, 0, 0, QStringLiteral("Matek")) || !TypeInCell(*form, 1, 2, QStringLiteral("Fiz"), false))
            return 3;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QApplication::exec();
}

} // namespace

class FormKeepTest : public TFormTest {
    Q_OBJECT

    // This test program again, as a child that opens the window on the test's folder.
    void StartChild(QProcess& child, const QProcessEnvironment& environment, const char* mode) {
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {ChildCommand, Dir->Path(""), mode});
        while (!child.canReadLine()) QVERIFY2(child.waitForReadyRead(60000), "the child did not open its window");
        QCOMPARE(child.readLine(), QByteArray("ready\n"));
    }

    // What the child typed, in a recovery file beside the untouched data file.
    void CheckKeptTyping() {
        const QByteArray file = Dir->Read(RecoveryFile);
        QCOMPARE(file.size(), qsizetype(RecoveryFileSize));
        QCOMPARE(KeptBase(file), TwoWeekDataFile()); // what the edit began from
        const QByteArray kept = KeptRecord(file);
        QCOMPARE(LessonIn(kept, 'A', 0, 0), QByteArray("Matek"));
        QCOMPARE(LessonIn(kept, 'A', 1, 2), QByteArray("Fiz"));
        QCOMPARE(kept, WithLesson(WithLesson(TwoWeekDataFile(), 'A', 0, 0, "Matek"), 'A', 1, 2, "Fiz"));
        QCOMPARE(Dir->Read(DataFileName), TwoWeekDataFile());
    }

private slots:
    // Another window saved while this one showed the file: the edit starts from what
    // it saved, so saving here keeps the cells it changed.
    void editStartsFromTheFileAsItIsNow() {
        Dir->Write(DataFileName, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        const QByteArray otherSave =
            WithLesson(WithLesson(TwoWeekDataFile(), 'A', 2, 3, "M\xE1sik"), 'B', 0, 0, "Other");
        Dir->Write(DataFileName, otherSave);

        Button(*form, "szerkesztes")->click();
        QCOMPARE(CellText(*form, 2, 3), QStringLiteral("Másik"));
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Saját")));
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();

        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::SaveQuestion)});
        QCOMPARE(Dir->Read(DataFileName), WithLesson(otherSave, 'A', 0, 0, "Saj\xE1t"));
    }

    // Another program saves during the edit: the save asks before writing over it, and
    // No goes back to editing with every edit kept.
    void saveAsksBeforeOverwritingAnotherProgramsSave_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void saveAsksBeforeOverwritingAnotherProgramsSave() {
        QFETCH(bool, overwrite);
        Dir->Write(DataFileName, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 0, 0, QStringLiteral("Saját")));
        const QString title = form->windowTitle();
        const QByteArray otherSave = WithLesson(TwoWeekDataFile(), 'A', 2, 3, "M\xE1sik");
        Dir->Write(DataFileName, otherSave);
        Boxes.Answers = {true, overwrite};
        Button(*form, "szerkesztes")->click();

        QCOMPARE(Boxes.Asked,
                 (QStringList{"confirm: " + Lang(TText::SaveQuestion), "confirm: " + Lang(TText::OverwriteQuestion)}));
        // Enter keeps another program's save.
        QCOMPARE(Boxes.Defaults.last(), TMessageBoxes::TAnswer::No);
        if (overwrite) {
            QCOMPARE(Dir->Read(DataFileName), WithLesson(TwoWeekDataFile(), 'A', 0, 0, "Saj\xE1t"));
            QCOMPARE(Mode(*form), QStringLiteral("viewing"));
            return;
        }
        QCOMPARE(Dir->Read(DataFileName), otherSave);
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(form->windowTitle(), title);
        QCOMPARE(CellText(*form, 0, 0), QStringLiteral("Saját"));
        QVERIFY(form->IsModified());
        QVERIFY(!Dir->Exists(RecoveryFile));
    }

    // Ended by a signal in edit mode, the program keeps the typing, the cell still being
    // typed in included; the next start offers it back, and it can be saved.
    void aSignalKeepsTheTyping_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void aSignalKeepsTheTyping() {
        QFETCH(int, signal);
        Dir->Write(DataFileName, TwoWeekDataFile());
        QProcess child;
        StartChild(child, QProcessEnvironment::systemEnvironment(), "editing");
        if (QTest::currentTestFailed()) return;
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), signal), 0);
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // ended by the signal, as before
        CheckKeptTyping();
        if (QTest::currentTestFailed()) return;

        Boxes.Answers = {true};
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::RestoreQuestion)});
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(CellText(*form, 0, 0), QStringLiteral("Matek"));
        QCOMPARE(CellText(*form, 1, 2), QStringLiteral("Fiz"));
        QVERIFY(form->IsModified());
        Boxes.Answers = {true};
        Button(*form, "szerkesztes")->click();
        QCOMPARE(LessonIn(Dir->Read(DataFileName), 'A', 1, 2), QByteArray("Fiz"));
        QVERIFY(!Dir->Exists(RecoveryFile));
    }

    // Outside edit mode a signal ends the program as it always did, leaving nothing.
    void aSignalWhileViewingLeavesNothing() {
        Dir->Write(DataFileName, TwoWeekDataFile());
        QProcess child;
        StartChild(child, QProcessEnvironment::systemEnvironment(), "viewing");
        if (QTest::currentTestFailed()) return;
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), SIGTERM), 0);
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(!Dir->Exists(RecoveryFile));
    }

    // The X server goes away under the program in edit mode: Qt ends the program, which
    // first keeps the typing.
    void aLostDisplayKeepsTheTyping() {
        Dir->Write(DataFileName, TwoWeekDataFile());
        QProcess server;
        server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QVERIFY2(server.waitForStarted(), "Xvfb did not start");
        while (!server.canReadLine()) QVERIFY2(server.waitForReadyRead(60000), "Xvfb gave no display");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), ':' + QString::fromLatin1(server.readLine()).trimmed());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess child;
        StartChild(child, environment, "editing");
        if (QTest::currentTestFailed()) return;

        server.kill();
        QVERIFY(server.waitForFinished(60000));
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        CheckKeptTyping();
    }

    // A recovery file is offered once: No deletes it; after Yes it goes when its typing
    // is saved or let go, and a clean close leaves none.
    void restoringOrNot_data() {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QByteArray>("saved");
        const QByteArray typed = WithLesson(TwoWeekDataFile(), 'B', 4, 6, "Rajz");
        QTest::newRow("No") << false << QString() << TwoWeekDataFile();
        QTest::newRow("Yes, then saved") << true << QStringLiteral("save") << typed;
        QTest::newRow("Yes, then not saved") << true << QStringLiteral("do not save") << TwoWeekDataFile();
        QTest::newRow("Yes, then closed") << true << QStringLiteral("close") << TwoWeekDataFile();
    }
    void restoringOrNot() {
        QFETCH(bool, restore);
        QFETCH(QString, then);
        QFETCH(QByteArray, saved);
        Dir->Write(DataFileName, TwoWeekDataFile());
        QFile dataFile(Dir->Path(DataFileName)); // saved long before the typing was kept
        QVERIFY(dataFile.open(QIODevice::ReadOnly));
        QVERIFY(dataFile.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
        dataFile.close();
        PutRecovery(Dir->Path(DataFileName), WithLesson(TwoWeekDataFile(), 'B', 4, 6, "Rajz"), TwoWeekDataFile());
        Boxes.Answers = {restore};
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::RestoreQuestion)});
        QCOMPARE(Mode(*form), restore ? QStringLiteral("editing") : QStringLiteral("viewing"));
        QCOMPARE(Dir->Exists(RecoveryFile), restore);
        if (then == QLatin1String("close")) {
            Boxes.Answers = {true};
            QVERIFY(form->close());
        } else if (!then.isEmpty()) {
            Button(*form, "hetselect")->click();
            QCOMPARE(CellText(*form, 4, 6), QStringLiteral("Rajz"));
            Boxes.Answers = {then == QLatin1String("save")};
            Button(*form, "szerkesztes")->click();
        }
        QVERIFY(!Dir->Exists(RecoveryFile));
        QCOMPARE(Dir->Read(DataFileName), saved);
    }

    // A recovery file that is not the user's own newer typing is never restored: it is
    // named with the reason, once, and Yes removes it so that it is not met again.
    void refusedRecoveryFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("why");
        QTest::addColumn<bool>("remove");
        QTest::newRow("100 bytes") << "short" << int(TText::RecoveryNotATimetable) << true;
        QTest::newRow("a bare record") << "record" << int(TText::RecoveryNotATimetable) << false;
        QTest::newRow("older than the data file") << "older" << int(TText::RecoveryOlder) << true;
        QTest::newRow("a link to /dev/zero") << "link" << int(TText::RecoveryNotPlain) << true;
        QTest::newRow("a FIFO") << "fifo" << int(TText::RecoveryNotPlain) << true;
        QTest::newRow("a folder") << "folder" << int(TText::RecoveryNotPlain) << true;
        QTest::newRow("another user's") << "other" << int(TText::RecoveryOfAnother) << false;
    }
    void refusedRecoveryFiles() {
        QFETCH(QString, kind);
        QFETCH(int, why);
        QFETCH(bool, remove);
        if (kind == QLatin1String("other") && ::geteuid() != 0) QSKIP("only root can give a file to another user");
        Dir->Write(DataFileName, TwoWeekDataFile());
        const QString path = Dir->Path(RecoveryFile);
        const QByteArray typed = WithLesson(TwoWeekDataFile(), 'B', 4, 6, "Rajz");
        if (kind == QLatin1String("short")) Dir->Write(RecoveryFile, typed.left(100));
        if (kind == QLatin1String("record")) Dir->Write(RecoveryFile, typed);
        if (kind == QLatin1String("older") || kind == QLatin1String("other")) PutRecovery(Dir->Path(DataFileName), typed, {});
        if (kind == QLatin1String("older")) Dir->Write(DataFileName, TwoWeekDataFile()); // saved since
        if (kind == QLatin1String("other")) QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        if (kind == QLatin1String("link")) QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == QLatin1String("folder")) QVERIFY(QDir().mkdir(path));
        Boxes.Answers = {remove};
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Worded(TText::RecoveryRefused, {path, Lang(TText(why))})});
        QCOMPARE(Boxes.Defaults.last(), TMessageBoxes::TAnswer::No);
        QCOMPARE(Mode(*form), QStringLiteral("viewing"));
        QVERIFY(CellText(*form, 4, 6) != QStringLiteral("Rajz")); // nothing of it shown
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st) == 0, !remove);
        QCOMPARE(Dir->Read(DataFileName), TwoWeekDataFile());
    }

    // Window A kept its typing; window B saved after A's edit began. Restored, A's
    // edit still begins where it began, so its save asks before writing over B's.
    void restoredEditAsksBeforeOverwritingALaterSave() {
        const QByteArray otherSave = WithLesson(TwoWeekDataFile(), 'A', 2, 3, "M\xE1sik");
        Dir->Write(DataFileName, otherSave);
        QFile dataFile(Dir->Path(DataFileName));
        QVERIFY(dataFile.open(QIODevice::ReadOnly));
        QVERIFY(dataFile.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
        dataFile.close();
        PutRecovery(Dir->Path(DataFileName), WithLesson(TwoWeekDataFile(), 'B', 4, 6, "Rajz"), TwoWeekDataFile());
        Boxes.Answers = {true, true, false};
        auto form = StartForm(Boxes, *Dir);
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        Button(*form, "szerkesztes")->click();
        QCOMPARE(Boxes.Asked, (QStringList{"confirm: " + Lang(TText::RestoreQuestion),
                                           "confirm: " + Lang(TText::SaveQuestion),
                                           "confirm: " + Lang(TText::OverwriteQuestion)}));
        QCOMPARE(Dir->Read(DataFileName), otherSave);
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
    }

    // The desktop session ends. Typing is asked about where the session lets the program
    // ask, and kept where it does not; then the window closes without asking again.
    void sessionEnd_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("kept");
        QTest::newRow("viewing") << false << false << true << QList<bool>{} << true << false;
        QTest::newRow("editing, nothing typed") << true << false << true << QList<bool>{} << true << false;
        QTest::newRow("typing, asked, stays") << true << true << true << QList<bool>{false} << false << false;
        QTest::newRow("typing, asked, ends") << true << true << true << QList<bool>{true} << true << false;
        QTest::newRow("typing, no one to ask") << true << true << false << QList<bool>{} << true << true;
    }
    void sessionEnd() {
        QFETCH(bool, editing);
        QFETCH(bool, typing);
        QFETCH(bool, mayAsk);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, ends);
        QFETCH(bool, kept);
        Dir->Write(DataFileName, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        if (editing) Button(*form, "szerkesztes")->click();
        if (typing) QVERIFY(TypeInCell(*form, 3, 3, QStringLiteral("Ének"), false));
        Boxes.Answers = std::deque<bool>(answers.begin(), answers.end());
        int asked = 0;

        QCOMPARE(form->SessionEnding([&] { return ++asked, mayAsk; }), ends);
        QCOMPARE(asked, typing ? 1 : 0); // leave to ask is sought only when it is needed
        QCOMPARE(Boxes.Asked,
                 answers.isEmpty() ? QStringList() : QStringList{"confirm: " + Lang(TText::CloseQuestion)});
        QCOMPARE(Dir->Exists(RecoveryFile), kept);
        if (kept) QCOMPARE(LessonIn(KeptRecord(Dir->Read(RecoveryFile)), 'A', 3, 3), QByteArray("\xC9nek"));
        if (!ends) {
            QCOMPARE(Mode(*form), QStringLiteral("editing"));
            QCOMPARE(CellText(*form, 3, 3), QStringLiteral("Ének"));
            return;
        }
        form->close();
        QVERIFY(!form->isVisible());
        QCOMPARE(Boxes.Asked.size(), answers.size()); // no second question
        QCOMPARE(Dir->Exists(RecoveryFile), kept);
        QCOMPARE(Dir->Read(DataFileName), TwoWeekDataFile());
    }

    // The session's end is answered (the typing kept), but another program cancels the
    // logout: the user types on, and closing the window asks again.
    void cancelledLogoutStillAsks() {
        Dir->Write(DataFileName, TwoWeekDataFile());
        auto form = StartForm(Boxes, *Dir);
        Button(*form, "szerkesztes")->click();
        QVERIFY(TypeInCell(*form, 3, 3, QStringLiteral("\u00C9nek")));
        QVERIFY(form->SessionEnding([] { return false; }));
        QVERIFY(Dir->Exists(RecoveryFile));

        QVERIFY(TypeInCell(*form, 2, 2, QStringLiteral("Rajz")));
        Boxes.Answers = {false};
        form->close();
        QCOMPARE(Boxes.Asked, QStringList{"confirm: " + Lang(TText::CloseQuestion)});
        QVERIFY(form->isVisible());
        QCOMPARE(Mode(*form), QStringLiteral("editing"));
        QCOMPARE(CellText(*form, 2, 2), QStringLiteral("Rajz"));
    }
};

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    if (argc == 4 && qstrcmp(argv[1], ChildCommand) == 0) return RunChild(argv[2], argv[3]);
    FormKeepTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "form_keep_test.moc"
