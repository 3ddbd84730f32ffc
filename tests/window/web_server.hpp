// A real web server for the tests that follow a publication: nginx on the loopback
// address with a configuration of its own, serving Dir/www on 127.0.0.1 and Dir/other on
// 127.0.0.2 at the same port. Faults are switched on by marker files the configuration
// tests, so that every fault hits the same address. The server ends with the object.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

// Whether a library of that file name is loaded in this process.
bool Mapped(const QByteArray& fileName);

class TServer {
public:
    TServer();
    ~TServer();
    QString Path(const QString& name) const { return Dir.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) const;
    // "500", "404", "html" (a maintenance page), "elsewhere" (a redirect to the other
    // host), "stall" (no answer).
    void Fault(const QString& name, bool on) const;
    // The access log's lines since the last call: "GET /pub/... 304".
    QStringList Requests();
    QString Address(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(Port).arg(path); }

    QTemporaryDir Dir;
    int Port = 0, StallPort = 0;

private:
    QProcess Nginx;
    int Stall = -1;
    qsizetype Seen = 0;
};

// A server of its own on the loopback address that answers every request with a chunked
// body that never ends, sent as fast as the client takes it (up to 512 MiB).
class TEndlessServer {
public:
    TEndlessServer();
    ~TEndlessServer();
    QString Address(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(Port).arg(path); }
    // The body's bytes the client took, and whether it hung up.
    qint64 Sent() const { return SentBytes; }
    bool HungUp() const { return ClientHungUp; }

private:
    int Listening = -1, Port = 0;
    std::atomic<qint64> SentBytes{0};
    std::atomic<bool> ClientHungUp{false}, Stop{false};
    std::thread Serving;
    void Serve();
};
