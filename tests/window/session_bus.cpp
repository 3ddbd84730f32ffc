/*
 * Runs a private dbus-daemon for a test. The constructor writes the daemon's configuration, starts
 * it and takes the first line it prints as the bus's address; the destructor stops it. A step that
 * fails leaves BusAddress empty and its reason in Why, so the address is what tells success.
 */
#include "session_bus.hpp"

#include <QFile>

TSessionBus::TSessionBus() {
    // The session bus's own rules, but listening only here and starting no service:
    // a notification daemon installed on the machine must not answer in place of the
    // test's own.
    const QString config = Scratch.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        Why = file.errorString();
        return;
    }
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:path=%1</listen>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                              "    <allow eavesdrop=\"true\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(Scratch.filePath(QStringLiteral("bus")))
                   .toUtf8());
    // Closing flushes the file, so the daemon started below reads it whole.
    file.close();
    Daemon.setProgram(QStringLiteral("dbus-daemon"));
    // --nofork keeps the daemon a direct child of this process, so Pid(), terminate() and kill()
    // reach the bus itself.
    Daemon.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                         QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    Daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Daemon.start();
    if (!Daemon.waitForStarted(10000)) {
        Why = Daemon.errorString();
        return;
    }
    // One read may bring only part of the line, so this waits for the newline; it gives up when 10
    // s pass without output or the daemon ends.
    while (!Daemon.canReadLine() && Daemon.waitForReadyRead(10000)) {
    }
    BusAddress = QString::fromUtf8(Daemon.readLine()).trimmed();
    if (BusAddress.isEmpty()) Why = QStringLiteral("dbus-daemon printed no address");
}

TSessionBus::~TSessionBus() {
    if (Daemon.state() == QProcess::NotRunning) return;
    Daemon.terminate();
    if (!Daemon.waitForFinished(10000)) {
        Daemon.kill();
        Daemon.waitForFinished(10000);
    }
}
