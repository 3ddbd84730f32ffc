/*
 * Runs two loopback HTTP servers for tests, each from its constructor to its destructor. TServer
 * lays out a temporary directory, fills in an nginx configuration and starts nginx on it. From
 * then on the two talk through files: pages and fault markers go in, and Requests reads what is
 * new in the access log. TEndlessServer answers from a thread of its own and shares atomic
 * counters and flags with the test.
 */
#include "web_server.hpp"

#include <QDir>
#include <QFile>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The slash pins the start of the name but nothing pins its end: "libssl.so" also matches a mapped
// "libssl.so.3".
bool Mapped(const QByteArray& fileName) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains('/' + fileName);
}

namespace {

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

} // namespace

TServer::TServer() {
    QDir(Dir.path()).mkpath(QStringLiteral("www/pub"));
    QDir(Dir.path()).mkpath(QStringLiteral("other/pub"));
    QDir(Dir.path()).mkpath(QStringLiteral("fault"));
    QDir(Dir.path()).mkpath(QStringLiteral("tmp"));
    QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    Write(QStringLiteral("www/error.html"), "<!DOCTYPE html><html><body><h1>Karbantartas</h1></body></html>");
    // Nothing accepts on this socket. The kernel still completes connections into its backlog, so
    // nginx connects for a stalled request and then waits for a reply.
    Stall = LoopbackSocket(true, StallPort);
    // The port is released before nginx starts, because nginx binds the same number on both of its
    // addresses.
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
  if (-f %D/fault/drip) { set $limit_rate 1; }
}
location /moved/ { rewrite ^/moved/(.*)$ /pub/$1 redirect; }
location /loop/ { rewrite ^/loop/(.*)$ /loop/x$1 redirect; }
  }
  server {
listen 127.0.0.2:%P;
root %D/other;
  }
}
)");
    // Started as root, nginx would by default hand its workers to an unprivileged account; this
    // line keeps them root.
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
    // The loop gives the pid file up to 100 x 50 ms = 5 s and falls through either way; this pause
    // comes on top.
    QTest::qWait(100);
}

TServer::~TServer() {
    Nginx.terminate();
    if (!Nginx.waitForFinished(10000)) Nginx.kill();
    ::close(Stall);
}

void TServer::Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
    file.setPermissions(file.permissions() | QFileDevice::ReadOther);
}

// nginx looks for the marker on each request, so a fault needs no reload and lasts until switched
// off. With 500 and 404 both on, 500 wins, being tested first.
void TServer::Fault(const QString& name, bool on) const {
    if (on)
        Write(QStringLiteral("fault/") + name, "");
    else
        QFile::remove(Path(QStringLiteral("fault/") + name));
}

QStringList TServer::Requests() {
    QFile log(Path(QStringLiteral("access.log")));
    if (!log.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = log.readAll();
    const QStringList lines = QString::fromUtf8(all.mid(Seen)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Seen is a byte offset into the log: with Seen at 100 and 130 bytes now, the last 30 are
    // returned.
    Seen = all.size();
    return lines;
}

TEndlessServer::TEndlessServer() {
    Listening = LoopbackSocket(true, Port);
    Serving = std::thread([this] { Serve(); });
}

TEndlessServer::~TEndlessServer() {
    // Stop comes first, or join would not return; the socket closes last, as the thread still
    // polls it until then.
    Stop = true;
    Serving.join();
    ::close(Listening);
}

void TEndlessServer::Serve() {
    // Each wait is short, so that the server stops soon after it is told to.
    auto ready = [this](int fd, short events) {
        pollfd p{fd, events, 0};
        while (!Stop)
            if (::poll(&p, 1, 100) > 0) return true;
        return false;
    };
    while (ready(Listening, POLLIN)) {
        const int client = ::accept(Listening, nullptr, nullptr);
        if (client < 0) continue;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && ready(client, POLLIN)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, std::size_t(n));
        }
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
        // 65536 bytes of body (hex 10000) and 9 of framing, 65545 in all. No zero-size chunk is
        // sent, so for the client the body stays incomplete.
        const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
        bool open = ::send(client, head.data(), head.size(), MSG_NOSIGNAL) > 0;
        std::size_t at = 0; // within the chunk
        while (open && SentBytes < (qint64(512) << 20) && ready(client, POLLOUT)) {
            const ssize_t n = ::send(client, chunk.data() + at, chunk.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                SentBytes += n;
                // A send may take part of the chunk: after 40000 bytes at is 40000, the next send
                // offers the other 25545, and taking them all wraps at to 0.
                at = (at + std::size_t(n)) % chunk.size();
            }
            open = n > 0 || errno == EAGAIN;
        }
        // A failed send marks the hang-up; reaching the limit, which all clients share, or being
        // stopped does not.
        if (!open) ClientHungUp = true;
        ::close(client);
    }
}
