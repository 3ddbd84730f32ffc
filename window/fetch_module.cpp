// The module's code: the manifest fetched with a conditional request, then each changed
// file, every answer checked before the program's own checks of size and checksum.
#include "fetch_module.hpp"

#include "publication.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

// Made once and never destroyed: a manager destroyed after the application object
// would outlive its event loop.
QNetworkAccessManager& Manager() {
    static auto* manager = new QNetworkAccessManager;
    return *manager;
}

int PortOf(const QUrl& url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); }

// A redirect is followed only on the same host and port, and never from https to http.
bool SameServer(const QUrl& from, const QUrl& to) {
    return to.host().compare(from.host(), Qt::CaseInsensitive) == 0 && PortOf(to) == PortOf(from) &&
           (from.scheme() != QLatin1String("https") || to.scheme() == QLatin1String("https"));
}

// A web server's error page served with 200, or a login page in front of the folder. Told
// by the bytes: a reply that followed a redirect may keep the redirect page's type.
bool IsHtml(const QByteArray& body) {
    const QByteArray start = body.left(512).trimmed().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html");
}

class TJob : public std::enable_shared_from_this<TJob> {
public:
    TJob(TFetchRequest request, TFetchPlan plan, TFetchDone done)
        : Request(std::move(request)), Plan(std::move(plan)), Done(std::move(done)) {
        Base = QUrl(Request.Address);
        QString path = Base.path();
        if (path.endsWith(QLatin1String(ManifestName))) path.chop(int(std::strlen(ManifestName)));
        if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
        Base.setPath(path);
        Base.setQuery(QString());
        Base.setFragment(QString());
    }

    void Start() {
        auto self = shared_from_this();
        // One deadline for the whole check: a server that drips a byte at a time keeps no
        // check open past it.
        Deadline = new QTimer;
        Deadline->setSingleShot(true);
        QObject::connect(Deadline, &QTimer::timeout, Deadline, [self] {
            self->Finish(TText::CheckTimedOut, {std::to_string(self->Request.DeadlineMs / 1000), self->Base.toString().toStdString()});
            if (self->Current) self->Current->abort();
        });
        Deadline->start(Request.DeadlineMs);
        Get(Base.resolved(QUrl(QLatin1String(ManifestName))), true,
            [self](const QNetworkReply& reply, const QByteArray& body) {
                self->Result.Manifest = body;
                self->Result.ETag = reply.rawHeader("ETag");
                self->Result.LastModified = reply.rawHeader("Last-Modified");
                try {
                    self->Pending = self->Plan(body);
                } catch (...) {
                    self->Pending.clear(); // the program's own checks will tell why
                }
                self->Next();
            });
    }

private:
    void Next() {
        if (Pending.empty()) return Finish({}, {});
        const std::string name = Pending.back();
        Pending.pop_back();
        auto self = shared_from_this();
        const QUrl url =
            Base.resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(name), "/"))));
        Get(url, false, [self, name](const QNetworkReply&, const QByteArray& body) {
            self->Result.Files[name] = body.toStdString();
            self->Next();
        });
    }

    void Finish(TText error, std::vector<std::string> args) {
        if (Finished) return;
        Finished = true;
        if (Deadline) {
            Deadline->stop();
            Deadline->deleteLater();
            Deadline = nullptr;
        }
        Result.Error = error;
        Result.ErrorArgs = std::move(args);
        if (error != TText{}) Result.Files.clear();
        Done(Result);
    }

    using TThen = std::function<void(const QNetworkReply& reply, const QByteArray& body)>;
    void Get(const QUrl& url, bool conditional, TThen then) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setMaximumRedirectsAllowed(5);
        if (conditional) {
            if (!Request.ETag.isEmpty()) request.setRawHeader("If-None-Match", Request.ETag);
            if (!Request.LastModified.isEmpty()) request.setRawHeader("If-Modified-Since", Request.LastModified);
        }
        QNetworkReply* reply = Manager().get(request);
        // The bytes wait in the network layer, not in memory, until they are counted.
        reply->setReadBufferSize(64 * 1024);
        Current = reply;
        const std::string address = url.toString().toStdString();
        struct TState {
            QByteArray Body;
            TText Error{};
            std::vector<std::string> Args;
        };
        auto state = std::make_shared<TState>();
        auto fail = [reply, state](TText error, std::vector<std::string> args) {
            if (state->Error != TText{}) return;
            state->Error = error;
            state->Args = std::move(args);
            reply->abort();
        };
        auto* stall = new QTimer(reply);
        stall->setSingleShot(true);
        stall->start(Request.StallMs);
        QObject::connect(stall, &QTimer::timeout, reply, [fail, address] { fail(TText::ServerStalled, {address}); });
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, url, fail, state](const QUrl& to) {
            // What came so far was the redirect's own page.
            state->Body.clear();
            if (SameServer(url, to))
                emit reply->redirectAllowed();
            else
                fail(TText::OtherHost, {to.toString().toStdString()});
        });
        const qint64 max = Request.MaxBytes;
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, max, fail, address] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > max) fail(TText::PublishedTooLarge, {address});
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, stall, state, max, fail, address, this] {
            stall->start(Request.StallMs);
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status >= 300 && status < 400) {
                reply->readAll(); // a redirect's page
                return;
            }
            state->Body += reply->readAll();
            if (state->Body.size() > max) fail(TText::PublishedTooLarge, {address});
        });
        auto self = shared_from_this();
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [self, reply, stall, state, conditional, address, then = std::move(then)] {
                             reply->deleteLater();
                             if (self->Current == reply) self->Current = nullptr;
                             if (self->Finished) return; // the deadline told it
                             stall->stop();
                             if (state->Error == TText{}) state->Body += reply->readAll();
                             if (state->Error != TText{}) return self->Finish(state->Error, state->Args);
                             const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                             if (status == 0)
                                 return self->Finish(TText::NetworkError,
                                                     {address, reply->errorString().toLocal8Bit().toStdString()});
                             if (conditional && status == 304) {
                                 self->Result.NotModified = true;
                                 return self->Finish({}, {});
                             }
                             // Redirects that never came to an answer: Qt ends a loop of them
                             // with the last redirect's status, or with 100.
                             if (status < 200 || (status >= 300 && status < 400))
                                 return self->Finish(TText::TooManyRedirects, {address});
                             if (status != 200)
                                 return self->Finish(TText::ServerStatus, {std::to_string(status), address});
                             if (state->Body.size() > self->Request.MaxBytes)
                                 return self->Finish(TText::PublishedTooLarge, {address});
                             if (IsHtml(state->Body)) return self->Finish(TText::HtmlInstead, {address});
                             then(*reply, state->Body);
                         });
    }

    TFetchRequest Request;
    TFetchPlan Plan;
    TFetchDone Done;
    QUrl Base;
    TFetchResult Result;
    std::vector<std::string> Pending;
    bool Finished = false;
    QTimer* Deadline = nullptr;
    QNetworkReply* Current = nullptr; // the request on its way
};

void Fetch(const TFetchRequest& request, const TFetchPlan& plan, const TFetchDone& done) {
    std::make_shared<TJob>(request, plan, done)->Start();
}

const TFetchModule Module{Fetch};

} // namespace

extern "C" __attribute__((visibility("default"))) const TFetchModule* PelvantoFetchModule2() { return &Module; }
