// Following a publication on a real web server: nginx started on the loopback address
// with a configuration of its own, a publisher writing into its document folder, and
// the subscriber checking through the fetch module. Faults are switched on by marker
// files the server's configuration tests, so that every fault hits the same address.
#include "window_test_support.hpp"

#include "cp1250.hpp"
#include "fetch_module.hpp"
#include "publication.hpp"
#include "subscription_check.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool Mapped(const QByteArray& fileName) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains('/' + fileName);
}

// A socket listening on the loopback address on a port of the system's choice; with
// listen false, only the port is reserved until it is closed.
int LoopbackSocket(bool listen, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || (listen && ::listen(fd, 16) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        qFatal("cannot make a loopback socket");
    port = ntohs(address.sin_port);
    return fd;
}

// nginx serving Dir/www on 127.0.0.1, and another host, 127.0.0.2, on the same port.
class TServer {
public:
    TServer() {
        QDir(Dir.path()).mkpath(QStringLiteral("www/pub"));
        QDir(Dir.path()).mkpath(QStringLiteral("other/pub"));
        QDir(Dir.path()).mkpath(QStringLiteral("fault"));
        QDir(Dir.path()).mkpath(QStringLiteral("tmp"));
        QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther);
        Write(QStringLiteral("www/error.html"), "<!DOCTYPE html><html><body><h1>Karbantartas</h1></body></html>");
        Stall = LoopbackSocket(true, StallPort);
        const int reserved = LoopbackSocket(false, Port);
        ::close(reserved);
        const QString d = Dir.path();
        QString config = QStringLiteral(R"(
%USER%
worker_processes 1;
daemon off;
pid %D/nginx.pid;
error_log %D/error.log;
events { worker_connections 64; }
http {
  types { text/html html; text/plain ini; }
  default_type application/octet-stream;
  log_format brief '$request_method $request_uri $status';
  access_log %D/access.log brief;
  client_body_temp_path %D/tmp;
  proxy_temp_path %D/tmp;
  server {
    listen 127.0.0.1:%P;
    root %D/www;
    location /pub/ {
      if (-f %D/fault/500) { return 500; }
      if (-f %D/fault/404) { return 404; }
      if (-f %D/fault/html) { rewrite ^ /error.html last; }
      if (-f %D/fault/elsewhere) { return 302 http://127.0.0.2:%P$request_uri; }
      if (-f %D/fault/stall) { proxy_pass http://127.0.0.1:%S; }
    }
    location /moved/ { rewrite ^/moved/(.*)$ /pub/$1 redirect; }
  }
  server {
    listen 127.0.0.2:%P;
    root %D/other;
  }
}
)");
        config.replace(QStringLiteral("%USER%"), ::geteuid() == 0 ? QStringLiteral("user root root;") : QString());
        config.replace(QStringLiteral("%D"), d).replace(QStringLiteral("%P"), QString::number(Port));
        config.replace(QStringLiteral("%S"), QString::number(StallPort));
        Write(QStringLiteral("nginx.conf"), config.toUtf8());
        Nginx.setProcessChannelMode(QProcess::ForwardedChannels);
        Nginx.start(QStringLiteral("/usr/sbin/nginx"),
                    {QStringLiteral("-p"), d, QStringLiteral("-c"), d + "/nginx.conf"});
        if (!Nginx.waitForStarted()) qFatal("nginx does not start: is nginx-light installed?");
        // Ready when it answers.
        for (int i = 0; i < 100 && !QFile::exists(d + "/nginx.pid"); ++i) QTest::qWait(50);
        QTest::qWait(100);
    }
    ~TServer() {
        Nginx.terminate();
        if (!Nginx.waitForFinished(10000)) Nginx.kill();
        ::close(Stall);
    }
    QString Path(const QString& name) const { return Dir.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
        file.setPermissions(file.permissions() | QFileDevice::ReadOther);
    }
    void Fault(const QString& name, bool on) const {
        if (on)
            Write(QStringLiteral("fault/") + name, "");
        else
            QFile::remove(Path(QStringLiteral("fault/") + name));
    }
    // The access log's lines since the last call: "GET /pub/... 304".
    QStringList Requests() {
        QFile log(Path(QStringLiteral("access.log")));
        if (!log.open(QIODevice::ReadOnly)) return {};
        const QByteArray all = log.readAll();
        const QStringList lines = QString::fromUtf8(all.mid(Seen)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        Seen = all.size();
        return lines;
    }
    QString Address(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(Port).arg(path); }

    QTemporaryDir Dir;
    int Port = 0, StallPort = 0;

private:
    QProcess Nginx;
    int Stall = -1;
    qsizetype Seen = 0;
};

TCheckOutcome Check(const TSubscription& subscription) {
    std::optional<TCheckOutcome> outcome;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(30000);
    CheckSubscription(subscription, [&](const TCheckOutcome& o) {
        outcome = o;
        loop.quit();
    });
    if (!outcome) loop.exec();
    if (!outcome) qFatal("the check never ended");
    return *outcome;
}

// The text in the language in use, whatever fills it in.
QRegularExpression Worded(TText id) {
    QString pattern = QRegularExpression::escape(Text(id)); // "%1" becomes "\\%1"
    pattern.replace(QRegularExpression(QStringLiteral("\\\\%\\d")), QStringLiteral(".*"));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

QByteArray Timetable(char fill) { return QByteArray(DataFileSize, fill); }

std::vector<TPublishedFile> Files(char fill) {
    return {{PublishedTimetable, Timetable(fill).toStdString()}, {PublishedYear, "[Tanev]\r\nKezdet=2026-09-01\r\n"}};
}

QByteArray SetFile(const TSubscription& subscription, const char* name) {
    QFile file(QString::fromStdString(subscription.CurrentSetDir()) + QLatin1Char('/') + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SubscriptionFetchTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Program.emplace(); }
    void cleanup() { Program.reset(); }

    // A folder subscription needs no module; the first address check loads it.
    void followsPublicationsWithConditionalChecks() {
        TServer server;
        const std::string www = server.Path(QStringLiteral("www/pub")).toStdString();
        TSubscription sub(Program->AnsiPath(QStringLiteral("sub")));

        sub.Subscribe(www);
        Publish(www, Files('a'), 1799736000);
        QVERIFY(Check(sub).Taken);
        QVERIFY(!Mapped("libQt6Network.so"));

        sub.Subscribe(server.Address(QStringLiteral("pub/")).toStdString());
        server.Requests();
        TCheckOutcome outcome = Check(sub);
        QVERIFY(Mapped("libQt6Network.so"));
        QCOMPARE(outcome.Error, QString());
        QVERIFY(outcome.Taken);
        QCOMPARE(SetFile(sub, PublishedTimetable), Timetable('a'));
        QStringList requests = server.Requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.first(), QStringLiteral("GET /pub/pelvanto-kozzetetel.ini 200"));

        // Unchanged: one request, answered 304.
        outcome = Check(sub);
        QCOMPARE(outcome.Error, QString());
        QVERIFY(!outcome.Taken);
        QCOMPARE(server.Requests(), QStringList{QStringLiteral("GET /pub/pelvanto-kozzetetel.ini 304")});

        // A second publication while subscribed is taken at the next check; only the
        // file that changed is fetched.
        Publish(www, {{PublishedTimetable, Timetable('b').toStdString()}, Files('b')[1]}, 1799736000 + 900);
        outcome = Check(sub);
        QCOMPARE(outcome.Error, QString());
        QVERIFY(outcome.Taken);
        QCOMPARE(SetFile(sub, PublishedTimetable), Timetable('b'));
        QCOMPARE(server.Requests(), (QStringList{QStringLiteral("GET /pub/pelvanto-kozzetetel.ini 200"),
                                                 QStringLiteral("GET /pub/orarend.dat 200")}));
        QCOMPARE(UpdatedText(sub),
                 FillIn(Text(TText::UpdatedAt), {QString::fromStdString(LocalMinuteText(1799736900))}));
        QCOMPARE(CheckFailedText(sub), QString());
    }

    // Each fault leaves the good copy and the time of the publication in use; the
    // failure is noted for the window's mark, and the next good check clears it.
    void faultsLeaveTheGoodCopy() {
        TServer server;
        const std::string www = server.Path(QStringLiteral("www/pub")).toStdString();
        TSubscription sub(Program->AnsiPath(QStringLiteral("sub")));
        sub.Subscribe(server.Address(QStringLiteral("pub")).toStdString());
        const TManifest good = Publish(www, Files('g'), 1799736000);
        QCOMPARE(Check(sub).Error, QString());
        const QByteArray goodManifest = SetFile(sub, ManifestName);
        const QString updated = UpdatedText(sub);
        QVERIFY(!updated.isEmpty());
        // The other host serves a publication of its own: following the redirect would take it.
        Publish(server.Path(QStringLiteral("other/pub")).toStdString(), Files('x'), 1799739999);

        const QByteArray newManifest = [&] {
            Publish(www, Files('n'), 1799736000 + 900);
            QFile file(server.Path(QStringLiteral("www/pub/") + ManifestName));
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        struct TCase {
            const char* What;
            QString Marker;       // a fault of the server, or
            QByteArray Timetable; // the published timetable's bytes as served
            TText Expected;
        };
        const TCase cases[] = {
            {"500", QStringLiteral("500"), {}, TText::ServerStatus},
            {"404", QStringLiteral("404"), {}, TText::ServerStatus},
            {"an HTML maintenance page", QStringLiteral("html"), {}, TText::HtmlInstead},
            {"a redirect to another host", QStringLiteral("elsewhere"), {}, TText::OtherHost},
            {"a server that stalls", QStringLiteral("stall"), {}, TText::ServerStalled},
            {"a truncated file", {}, Timetable('n').left(1000), TText::FileMismatch},
            {"an altered file", {}, Timetable('z'), TText::FileMismatch},
            {"an HTML page as the file", {}, "<!DOCTYPE html>\n<html><body>Not here</body></html>", TText::HtmlInstead},
            {"a file over 1 MiB", {}, QByteArray(2 * int(MaxPublishedSize), 'n'), TText::PublishedTooLarge},
        };
        for (const TCase& c : cases) {
            if (!c.Marker.isEmpty()) server.Fault(c.Marker, true);
            if (!c.Timetable.isEmpty()) server.Write(QStringLiteral("www/pub/orarend.dat"), c.Timetable);
            const TCheckOutcome outcome = Check(sub);
            if (!c.Marker.isEmpty()) server.Fault(c.Marker, false);
            QVERIFY2(!outcome.Taken, c.What);
            QVERIFY2(!outcome.Error.isEmpty(), c.What);
            QVERIFY2(Worded(c.Expected).match(outcome.Error).hasMatch(),
                     qPrintable(QString::fromLatin1(c.What) + QStringLiteral(": ") + outcome.Error));
            QVERIFY2(SetFile(sub, ManifestName) == goodManifest, c.What);
            QVERIFY2(SetFile(sub, PublishedTimetable) == Timetable('g'), c.What);
            QCOMPARE(UpdatedText(sub), updated);
            QCOMPARE(CheckFailedText(sub), FillIn(Text(TText::CheckFailed), {outcome.Error}));
        }
        QVERIFY(!server.Requests().filter(QStringLiteral(" 302")).isEmpty());

        // Served whole again, the new publication is taken and the mark goes.
        server.Write(QStringLiteral("www/pub/orarend.dat"), Timetable('n'));
        const TCheckOutcome outcome = Check(sub);
        QCOMPARE(outcome.Error, QString());
        QVERIFY(outcome.Taken);
        QCOMPARE(SetFile(sub, ManifestName), newManifest);
        QCOMPARE(CheckFailedText(sub), QString());
        QVERIFY(good.Version < sub.Current()->Version);
    }

    // A redirect on the same server is followed; a server that is down is a failure.
    void sameServerRedirectAndServerDown() {
        std::optional<TServer> server(std::in_place);
        Publish(server->Path(QStringLiteral("www/pub")).toStdString(), Files('r'), 1799736000);
        TSubscription sub(Program->AnsiPath(QStringLiteral("sub")));
        sub.Subscribe(server->Address(QStringLiteral("moved/")).toStdString());
        const TCheckOutcome outcome = Check(sub);
        const QStringList requests = server->Requests();
        QVERIFY2(outcome.Error.isEmpty(),
                 qPrintable(outcome.Error + QLatin1Char('\n') + requests.join(QLatin1Char('\n'))));
        QCOMPARE(SetFile(sub, PublishedTimetable), Timetable('r'));
        QVERIFY(requests.contains(QStringLiteral("GET /moved/pelvanto-kozzetetel.ini 302")));
        server.reset();
        const TCheckOutcome down = Check(sub);
        QVERIFY(down.Error.contains(QStringLiteral("127.0.0.1")));
        QCOMPARE(SetFile(sub, PublishedTimetable), Timetable('r'));
    }

private:
    std::optional<TProgramDir> Program;
};

QTEST_MAIN(SubscriptionFetchTest)
#include "subscription_fetch_test.moc"
