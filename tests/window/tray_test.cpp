// The tray icon's tool tip and menu, and the autostart entry that "Start at login" writes.
#include "autostart.hpp"
#include "program_identity.hpp"
#include "tray.hpp"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTextDocument>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <optional>

namespace {

// Looks an action up by its object name, so the tests don't depend on captions; null when the menu
// has none of that name.
QAction* Item(const TTray& tray, const char* name) { return tray.Menu()->findChild<QAction*>(QLatin1String(name)); }

// desktop-file-validate's complaints about a file; empty when it accepts it.
QString Validate(const QString& file) {
    QProcess validate;
    // Complaints on either stream end up in the one text that readAll returns.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {file});
    // A validator that is missing or takes over 30 s gives a text too, so the test fails with the
    // reason instead of passing unchecked.
    if (!validate.waitForFinished(30000)) return QStringLiteral("desktop-file-validate did not run: ") + validate.errorString();
    const QString said = QString::fromUtf8(validate.readAll()).trimmed();
    // The exit status comes first, since the exit code means nothing after a crash.
    if (validate.exitStatus() != QProcess::NormalExit || validate.exitCode() != 0) return QStringLiteral("refused: ") + said;
    return said; // warnings fail the test too
}

} // namespace

// Works a TTray through its actions and signals, and checks the autostart entry as a file on disk.
class TrayTest : public QObject {
    Q_OBJECT
    // Made by initTestCase: a run that only lists the tests never destroys this object.
    std::optional<QTemporaryDir> Config;

private slots:
    void initTestCase() {
        QVERIFY(Config.emplace().isValid());
        SetProgramIdentity();
        // Entries are written below the temporary folder from here on, so a run leaves the user's
        // own autostart folder alone.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config->path()));
    }

    // Follows one tray through captions, lessons, clicks and signals; the steps build on each
    // other, as each visibility check relies on the window state left by the one before.
    void toolTipMenuAndClick() {
        QWidget window;
        TTray tray(&window);
        tray.SetCaptions(QStringLiteral("Órarend megjelenítése"), QStringLiteral("Indítás bejelentkezéskor"),
                         QStringLiteral("Kilépés"));
        tray.SetLessons(QStringLiteral("Most: 3. Fizika · Következő: 4. Kémia 10:55"),
                        QStringLiteral("Következő: 4. Kémia 10:55"));
        QTextDocument shown; // a tool tip is shown as markup, whatever its text holds
        shown.setHtml(tray.Icon()->toolTip());
        QCOMPARE(shown.toPlainText(), QStringLiteral("Most: 3. Fizika · Következő: 4. Kémia 10:55"));
        QCOMPARE(tray.Icon()->contextMenu(), tray.Menu());
        QStringList captions;
        for (QAction* action : tray.Menu()->actions())
            if (!action->isSeparator()) captions << action->text();
        // The menu carries the second text given to SetLessons, the next lesson alone, while the
        // tool tip carries the first.
        QCOMPARE(captions, (QStringList{"Órarend megjelenítése", "Következő: 4. Kémia 10:55",
                                        "Indítás bejelentkezéskor", "Kilépés"}));
        QVERIFY(!tray.Icon()->icon().isNull());

        // A click on the icon shows the window; so does the menu's item.
        QVERIFY(!window.isVisible());
        // The signal is emitted by hand, so no desktop with a tray is needed to stand in for the
        // click.
        emit tray.Icon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        window.hide();
        emit tray.Icon()->activated(QSystemTrayIcon::Context); // the menu opens instead
        QVERIFY(!window.isVisible());
        Item(tray, "TrayShow")->trigger();
        QVERIFY(window.isVisible());

        QSignalSpy exit(&tray, &TTray::ExitRequested), login(&tray, &TTray::StartAtLoginChanged);
        // The spies are already listening here, so the count of 1 below also proves that setting
        // the state from code emits no StartAtLoginChanged.
        tray.SetStartAtLogin(true);
        QVERIFY(Item(tray, "TrayStartAtLogin")->isChecked());
        // Triggering flips the checked item, so the signal carries false.
        Item(tray, "TrayStartAtLogin")->trigger();
        QCOMPARE(login.count(), 1);
        QCOMPARE(login[0][0].toBool(), false);
        Item(tray, "TrayExit")->trigger();
        QCOMPARE(exit.count(), 1);
    }

    void startAtLoginWritesAnEntryThatValidates_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << QStringLiteral("/opt/pelvanto/pelvanto")
                               << QStringLiteral("/opt/pelvanto/pelvanto --background");
        // The space calls for quotes around the path, with --background outside them. The percent
        // sign is doubled, giving 100%%. A quote or dollar sign takes a backslash inside the
        // quotes, and that backslash is doubled again as the entry file's own string escape, so $x
        // is written with two backslashes before it.
        QTest::newRow("quoted") << QStringLiteral("/home/anna/Órarend 100% \"új\"/$x/pelvanto")
                                << QStringLiteral("\"/home/anna/Órarend 100%% \\\\\"új\\\\\"/\\\\$x/pelvanto\" --background");
    }

    // Runs once for each row, both on the same file; the removal at the end is what lets the next
    // row start with autostart off.
    void startAtLoginWritesAnEntryThatValidates() {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        const QString file = Config->filePath(QStringLiteral("autostart/hu.pelvanto.Pelvanto.desktop"));
        QCOMPARE(AutostartFile(), file);
        QVERIFY(!AutostartEnabled());
        QCOMPARE(SetAutostart(true, program), QString());
        QVERIFY(AutostartEnabled());
        QFile entry(file);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        // A whole line must match, so a wrong escape or anything after --background fails; the
        // message shows the entry with its lines joined by bars.
        QVERIFY2(lines.contains(QStringLiteral("Exec=") + exec), qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(Validate(file), QString());
        // Writing it again changes nothing; unchecked, it goes, and going twice is no fault.
        QCOMPARE(SetAutostart(true, program), QString());
        QCOMPARE(SetAutostart(false, program), QString());
        QVERIFY(!QFile::exists(file));
        QCOMPARE(SetAutostart(false, program), QString());
        // Nothing else may stay in the folder either, such as a leftover from writing the entry.
        QCOMPARE(QDir(Config->filePath(QStringLiteral("autostart"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // A program that PATH finds under its own name is written as the bare name; one that it does
    // not find there keeps its full path.
    void theProgramOnThePathIsNamedPlainly() {
        QTemporaryDir bin;
        const QString program = bin.filePath(QStringLiteral("pelvanto"));
        // The copy keeps its execute permission, which a lookup along PATH asks for.
        QVERIFY(QFile::copy(QStringLiteral("/bin/true"), program));
        const QByteArray path = qgetenv("PATH");
        // Put in front, the temporary folder wins over a pelvanto installed on the machine.
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
        const QString exec = AutostartExec(program);
        const QString other = AutostartExec(QStringLiteral("/usr/local/bin/elsewhere/pelvanto"));
        // PATH is restored before the comparisons, because a failing QCOMPARE returns at once and
        // would leave the changed PATH to whatever runs next.
        qputenv("PATH", path);
        QCOMPARE(exec, QStringLiteral("pelvanto --background"));
        QCOMPARE(other, QStringLiteral("/usr/local/bin/elsewhere/pelvanto --background"));
    }
};

// The tray and its window are widgets, so this main makes a QApplication before the tests run.
QTEST_MAIN(TrayTest)
#include "tray_test.moc"
