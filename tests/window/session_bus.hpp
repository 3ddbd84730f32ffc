// A session bus of the test's own: a dbus-daemon started on a socket in a scratch folder,
// with no services it could start by itself, and stopped when the object goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TSessionBus {
public:
    TSessionBus();  // check Address() for success
    ~TSessionBus(); // stops the daemon and waits for it
    TSessionBus(const TSessionBus&) = delete;
    TSessionBus& operator=(const TSessionBus&) = delete;

    // The bus's address; empty when the daemon did not start. Error() says why.
    const QString& Address() const { return BusAddress; }
    const QString& Error() const { return Why; }
    qint64 Pid() const { return Daemon.processId(); }

private:
    QTemporaryDir Scratch;
    QProcess Daemon;
    QString BusAddress, Why;
};
