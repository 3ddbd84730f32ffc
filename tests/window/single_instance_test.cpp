// "Started twice, one window": programs on a session bus of the test's own, the first
// holding the bus name, the later ones handing over to it.
#include "session_bus.hpp"

#include <QProcess>
#include <QTest>

namespace {

// Starts the probe on the bus; it runs until ended.
struct TProbe {
    QProcess Process;
    explicit TProbe(const QString& bus, const QString& token = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!token.isEmpty()) env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), token);
        Process.setProcessEnvironment(env);
        Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Process.start(QStringLiteral(PELVANTO_INSTANCE_PROBE), {QStringLiteral("--background")});
    }
    ~TProbe() {
        if (Process.state() == QProcess::NotRunning) return;
        Process.terminate();
        if (!Process.waitForFinished(10000)) {
            Process.kill();
            Process.waitForFinished(10000);
        }
    }
    // The next line of its output; empty when none comes.
    QString Line() {
        while (!Process.canReadLine())
            if (!Process.waitForReadyRead(10000)) return {};
        return QString::fromUtf8(Process.readLine()).trimmed();
    }
    // Its whole output when it ends by itself, and its exit code.
    QPair<QString, int> Finished() {
        if (!Process.waitForFinished(15000)) return {QStringLiteral("still running"), -1};
        return {QString::fromUtf8(Process.readAll()).trimmed(), Process.exitCode()};
    }
};

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void startedTwiceOneWindow() {
        TSessionBus bus;
        QVERIFY2(!bus.Address().isEmpty(), qPrintable(bus.Error()));
        TProbe first(bus.Address());
        QCOMPARE(first.Line(), QStringLiteral("ready"));

        TProbe second(bus.Address(), QStringLiteral("token-2"));
        QCOMPARE(second.Finished(), qMakePair(QStringLiteral("handed over"), 0));
        QCOMPARE(first.Line(), QStringLiteral("asked 1, windows shown 1, token token-2"));

        // Again, with the window open: still the one window.
        TProbe third(bus.Address());
        QCOMPARE(third.Finished(), qMakePair(QStringLiteral("handed over"), 0));
        QCOMPARE(first.Line(), QStringLiteral("asked 2, windows shown 1, token"));

        // Once the first has ended the name is free: the next start is the first again.
        first.Process.terminate();
        QVERIFY(first.Process.waitForFinished(10000));
        TProbe fourth(bus.Address());
        QCOMPARE(fourth.Line(), QStringLiteral("ready"));
    }

    void withoutABusItSaysSo() {
        TProbe alone(QStringLiteral("unix:path=/nonexistent/bus"));
        QCOMPARE(alone.Finished(), qMakePair(QStringLiteral("no bus"), 3));
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
