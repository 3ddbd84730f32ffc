// Following a publication on a real web server (web_server.hpp): a publisher writing
// into its document folder, and the subscriber checking through the fetch module.
#include "window_test_support.hpp"

#include "cp1250.hpp"
#include "fetch_module.hpp"
#include "publication.hpp"
#include "stalled_share.hpp"
#include "subscription_check.hpp"
#include "web_server.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <optional>

namespace {

// A day before the real clock: a publication ahead of it would be refused.
const std::time_t PublishedAt = std::time(nullptr) / 3600 * 3600 - 24 * 3600;

// Starts something told once from the event loop, and waits for what it tells (30 s at most).
template <class T> T Await(const std::function<void(const std::function<void(const T&)>&)>& start) {
    std::optional<T> told;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(30000);
    start([&](const T& t) {
        told = t;
        loop.quit();
    });
    if (!told) loop.exec();
    if (!told) qFatal("it never ended");
    return *told;
}

// The manifest alone, fetched through the module.
TFetchResult FetchManifest(const TFetchRequest& request) {
    return Await<TFetchResult>([&](const TFetchDone& done) {
        FetchModule().Fetch(request, [](const QByteArray&) { return std::vector<std::string>{}; }, done);
    });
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
    void init() {
        Program.emplace();
        Checks.emplace();
    }
    void cleanup() {
        Checks.reset();
        Program.reset();
    }

    // A folder subscription needs no module; the first address check loads it.
    void followsPublicationsWithConditionalChecks() {
        TServer server;
        const std::string www = server.Path(QStringLiteral("www/pub")).toStdString();
        TSubscription sub(Program->AnsiPath(QStringLiteral("sub")));

        sub.Subscribe(www);
        Publish(www, Files('a'), PublishedAt);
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
        const TManifest second =
            Publish(www, {{PublishedTimetable, Timetable('b').toStdString()}, Files('b')[1]}, PublishedAt + 900);
        outcome = Check(sub);
        QCOMPARE(outcome.Error, QString());
        QVERIFY(outcome.Taken);
        QCOMPARE(SetFile(sub, PublishedTimetable), Timetable('b'));
        QCOMPARE(server.Requests(), (QStringList{QStringLiteral("GET /pub/pelvanto-kozzetetel.ini 200"),
                                                 QStringLiteral("GET /pub/%1 200")
                                                     .arg(QString::fromStdString(second.PathOf(PublishedTimetable)))}));
        QCOMPARE(UpdatedText(sub),
                 FillIn(Text(TText::UpdatedAt), {QString::fromStdString(LocalMinuteText(PublishedAt + 900))}));
        QCOMPARE(CheckFailedText(sub), QString());
    }

    // Each fault leaves the good copy and the time of the publication in use; the
    // failure is noted for the window's mark, and the next good check clears it.
    void faultsLeaveTheGoodCopy() {
        TServer server;
        const std::string www = server.Path(QStringLiteral("www/pub")).toStdString();
        TSubscription sub(Program->AnsiPath(QStringLiteral("sub")));
        sub.Subscribe(server.Address(QStringLiteral("pub")).toStdString());
        const TManifest good = Publish(www, Files('g'), PublishedAt);
        QCOMPARE(Check(sub).Error, QString());
        const QByteArray goodManifest = SetFile(sub, ManifestName);
        const QString updated = UpdatedText(sub);
        QVERIFY(!updated.isEmpty());
        // The other host serves a publication of its own: following the redirect would take it.
        Publish(server.Path(QStringLiteral("other/pub")).toStdString(), Files('x'), PublishedAt + 3999);

        QString newTimetable; // where the new publication's timetable lies
        const QByteArray newManifest = [&] {
            newTimetable = QStringLiteral("www/pub/") +
                           QString::fromStdString(Publish(www, Files('n'), PublishedAt + 900).PathOf(PublishedTimetable));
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
            if (!c.Timetable.isEmpty()) server.Write(newTimetable, c.Timetable);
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
        server.Write(newTimetable, Timetable('n'));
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
        Publish(server->Path(QStringLiteral("www/pub")).toStdString(), Files('r'), PublishedAt);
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

    // A server that drips its manifest a byte a second keeps no check open past the
    // check's one deadline, and the check says so; a redirect loop is told as one.
    void aDrippingServerMeetsTheDeadline() {
        TServer server;
        Publish(server.Path(QStringLiteral("www/pub")).toStdString(), Files('a'), PublishedAt);
        server.Fault(QStringLiteral("drip"), true);
        TFetchRequest request;
        request.Address = server.Address(QStringLiteral("pub/"));
        request.MaxBytes = MaxPublishedSize;
        request.DeadlineMs = 3000; // the window's is a minute
        // Dripped whole, the manifest would take minutes; the stall timer never fires.
        const TFetchResult result = FetchManifest(request);
        QCOMPARE(int(result.Error), int(TText::CheckTimedOut));
        QCOMPARE(result.ErrorArgs.front(), std::string("3"));
        server.Fault(QStringLiteral("drip"), false);

        TSubscription sub(Program->AnsiPath(QStringLiteral("sub")));
        sub.Subscribe(server.Address(QStringLiteral("loop/")).toStdString());
        const TCheckOutcome outcome = Check(sub);
        QVERIFY2(Worded(TText::TooManyRedirects).match(outcome.Error).hasMatch(),
                 qPrintable(outcome.Error + QLatin1Char('\n') + server.Requests().join(QLatin1Char('\n'))));
    }

    // A chunked body that never ends is refused at the size cap as it arrives: the
    // program takes no more of it than the cap and the buffers on the way hold.
    void anEndlessBodyIsRefusedAtTheCap() {
        TEndlessServer server;
        TFetchRequest request;
        request.Address = server.Address(QStringLiteral("pub/"));
        request.MaxBytes = MaxPublishedSize;
        QCOMPARE(int(FetchManifest(request).Error), int(TText::PublishedTooLarge));
        QTRY_VERIFY(server.HungUp());
        QVERIFY2(server.Sent() < qint64(16) << 20, qPrintable(QString::number(server.Sent())));
    }

    // A share that stops answering holds the check no longer than its deadline, is read
    // off the window's thread by one reader at a time, and a publication it gives at last
    // is told late.
    void aStalledShareMeetsTheDeadline() {
        const QString share = Program->Path(QStringLiteral("share"));
        TSubscription sub = FollowedShare(share);
        const auto release = qScopeGuard([] { StalledShare::Release(); }); // also when a check fails
        StalledShare::Stall(share);
        std::vector<TCheckOutcome> told;
        const TCheckDone done = [&](const TCheckOutcome& outcome) { told.push_back(outcome); };
        Checks->Check(sub, std::time(nullptr), done, 1000);
        QVERIFY(told.empty()); // never while it is asked for
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), std::size_t(1), 10000);
        QVERIFY2(Worded(TText::CheckTimedOut).match(told[0].Error).hasMatch(), qPrintable(told[0].Error));
        QVERIFY(!told[0].Late);
        QCOMPARE(CheckFailedText(sub), FillIn(Text(TText::CheckFailed), {told[0].Error}));
        Checks->Check(sub, std::time(nullptr), done, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), std::size_t(2), 10000);
        QCOMPARE(StalledShare::Opens(), 1); // the second waited for the first reader
        QVERIFY(!StalledShare::OnWindowThread());

        StalledShare::Release();
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), std::size_t(3), 10000);
        QVERIFY(told[2].Late && told[2].Taken);
        QCOMPARE(SetFile(sub, PublishedTimetable), Timetable('s'));
        QCOMPARE(CheckFailedText(sub), QString());
        QTRY_COMPARE(StalledShare::Opens(), 2); // then the one that waited, telling nothing
        Checks->Check(sub, std::time(nullptr), done);          // follows it, finding nothing new
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), std::size_t(4), 10000);
        QVERIFY(!told[3].Late && !told[3].Taken && told[3].Error.isEmpty());

        // Followed no more by the time the share answers: nothing of it is taken.
        Publish(QFile::encodeName(share).toStdString(), Files('t'), PublishedAt + 900);
        StalledShare::Stall(share);
        Checks->Check(sub, std::time(nullptr), done, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), std::size_t(5), 10000);
        const QString other = Program->Path(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        sub.Subscribe(QFile::encodeName(other).toStdString());
        StalledShare::Release();
        Checks->Check(sub, std::time(nullptr), done); // waits for the stalled reader
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), std::size_t(6), 10000);
        QVERIFY(!told[5].Late && !told[5].Taken);
        QCOMPARE(sub.CurrentSetDir(), std::string());
    }

    // Checks that end with a folder's reader on its way join one that answers, leave one
    // on a share that does not to end on its own, and tell nothing afterwards.
    void checksEndWithTheirReader() {
        const QString share = Program->Path(QStringLiteral("share"));
        TSubscription sub = FollowedShare(share);
        const auto release = qScopeGuard([] { StalledShare::Release(); });
        int told = 0;
        const TCheckDone done = [&](const TCheckOutcome&) { ++told; };
        Checks->Check(sub, std::time(nullptr), done);
        Checks.reset();
        QCOMPARE(SetFile(sub, PublishedTimetable), Timetable('s')); // read to its end

        Publish(QFile::encodeName(share).toStdString(), Files('t'), PublishedAt + 900);
        StalledShare::Stall(share);
        Checks.emplace();
        Checks->Check(sub, std::time(nullptr), done, 1000);
        QTRY_COMPARE(StalledShare::Opens(), 1);
        Checks.reset();
        StalledShare::Release();
        QTRY_COMPARE_WITH_TIMEOUT(SetFile(sub, PublishedTimetable), Timetable('t'), 10000);
        QTest::qWait(100); // for the reader's end, had it anything to tell
        QCOMPARE(told, 0);
    }

private:
    std::optional<TProgramDir> Program;
    std::optional<TSubscriptionChecks> Checks;

    // A subscription of its own following the folder, which holds a publication.
    TSubscription FollowedShare(const QString& share) const {
        if (!QDir().mkpath(share)) qFatal("cannot make %s", qPrintable(share));
        Publish(QFile::encodeName(share).toStdString(), Files('s'), PublishedAt);
        TSubscription sub(Program->AnsiPath(QStringLiteral("sub")));
        sub.Subscribe(QFile::encodeName(share).toStdString());
        return sub;
    }

    TCheckOutcome Check(const TSubscription& subscription) {
        return Await<TCheckOutcome>([&](const TCheckDone& done) { Checks->Check(subscription, std::time(nullptr), done); });
    }
};

QTEST_MAIN(SubscriptionFetchTest)
#include "subscription_fetch_test.moc"
