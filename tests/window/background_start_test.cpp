// The real program started in the background twice, on an X server and a session bus of
// the test's own: the second start leaves the first in the background, and a normal start
// has the first show its one window; ended by a signal, the first leaves no mark.
#include "session_bus.hpp"
#include "window_test_support.hpp"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// xwininfo prints a title in the locale's character set, and without a UTF-8 one (no
// LANG, as under su -, cron or ssh) a failure to convert it instead.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The viewable top-level windows of the X server, each with the process that made it.
QList<QPair<QString, qint64>> ShownWindows() {
    QList<QPair<QString, qint64>> shown;
    const QString tree = Run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    static const QRegularExpression window(QStringLiteral("^\\s+(0x[0-9a-f]+) \"([^\"]*)\""),
                                           QRegularExpression::MultilineOption);
    for (auto match = window.globalMatch(tree); match.hasNext();) {
        const auto found = match.next();
        const QString id = found.captured(1);
        if (!Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).contains(QLatin1String("IsViewable")))
            continue;
        const QString pid = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID")});
        shown << qMakePair(found.captured(2), pid.section(QLatin1Char('='), 1).trimmed().toLongLong());
    }
    return shown;
}

struct TProgram {
    QProcess Process;
    TProgram(const QString& program, const QString& bus, const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        Process.setProcessEnvironment(env);
        Process.setProcessChannelMode(QProcess::ForwardedChannels);
        Process.start(program, {QStringLiteral("--background")});
    }
    ~TProgram() {
        if (Process.state() == QProcess::NotRunning) return;
        Process.terminate();
        if (!Process.waitForFinished(10000)) {
            Process.kill();
            Process.waitForFinished(10000);
        }
    }
};

} // namespace

class BackgroundStartTest : public QObject {
    Q_OBJECT
private slots:
    void startedTwiceOneWindow() {
        TSessionBus bus;
        QVERIFY2(!bus.Address().isEmpty(), qPrintable(bus.Error()));
        // A portable copy of the program, with its timetable beside it.
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("pelvanto"));
        QVERIFY(QFile::copy(QStringLiteral(PELVANTO_PROGRAM), program));
        QVERIFY(QFile::copy(QStringLiteral(PELVANTO_LANG_FILE), folder.filePath(QStringLiteral("nyelv.ini"))));
        QFile table(folder.filePath(QStringLiteral("timetable.dat")));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write(TwoWeekDataFile());
        table.close();
        QTemporaryDir home;

        TProgram first(program, bus.Address(), home.path());
        QVERIFY(first.Process.waitForStarted(10000));
        // It runs without a window until asked.
        QTest::qWait(1500);
        QCOMPARE(first.Process.state(), QProcess::Running);
        QCOMPARE(ShownWindows(), (QList<QPair<QString, qint64>>{}));

        // A second background start leaves it in the background.
        TProgram second(program, bus.Address(), home.path());
        QVERIFY(second.Process.waitForFinished(15000));
        QCOMPARE(second.Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.Process.exitCode(), 0);
        QTest::qWait(1500);
        QCOMPARE(ShownWindows(), (QList<QPair<QString, qint64>>{}));

        // A normal start finds the background program, has it show its window and opens no
        // second one.
        QProcess third;
        third.setProcessEnvironment(first.Process.processEnvironment());
        third.start(program, {});
        QVERIFY(third.waitForFinished(15000));
        QCOMPARE(third.exitCode(), 0);
        QList<QPair<QString, qint64>> shown;
        QTRY_VERIFY_WITH_TIMEOUT(!(shown = ShownWindows()).isEmpty(), 10000);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().first.endsWith(QLatin1String("(c) Pelvanto")), qPrintable(shown.first().first));
        QCOMPARE(shown.first().second, first.Process.processId());
        QCOMPARE(first.Process.state(), QProcess::Running);

        // Ended by SIGTERM, as at a logout, it takes its mark with it.
        const QString mark = QDir(home.path()).filePath(QStringLiteral("pelvanto-background"));
        QVERIFY(QFile::exists(mark));
        first.Process.terminate();
        QVERIFY(first.Process.waitForFinished(10000));
        QVERIFY(!QFile::exists(mark));
    }
};

QTEST_GUILESS_MAIN(BackgroundStartTest)
#include "background_start_test.moc"
