// The reminders of a school day as a notification service on a session bus of the test's
// own receives them: the program's clock is moved from one wake-up to the next, as the
// lesson clock asks, and each wake-up does what a real one does. The clock and its
// notifications are the window's own day services, as the program makes them.
#include "window_test_support.hpp"

#include "day_events.hpp"
#include "day_services.hpp"
#include "handlers.hpp"
#include "lesson_clock.hpp"
#include "notifications.hpp"
#include "session_bus.hpp"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>
#include <map>

namespace {

constexpr TDate SchoolDay{2025, 1, 15}; // a Wednesday of an A week
constexpr TDate BreakDay{2025, 1, 16};  // a Thursday without teaching

// What a notification service was sent.
struct TReceived {
    int At; // the program's time of day when it came
    QString AppName, Icon, Summary, Body, DesktopEntry;
    uint ReplacesId;
};

// Stands in for the desktop's notification daemon: numbers and records what it is sent.
class TNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<TReceived> Received;
    int Clock = 0;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int) {
        Received.append({Clock, appName, icon, summary, body, hints.value(QStringLiteral("desktop-entry")).toString(),
                         replacesId});
        return replacesId != 0 ? replacesId : static_cast<uint>(Received.size()) + 40;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

int At(int hour, int minute) { return (hour * 60 + minute) * 60; }

} // namespace

class RemindersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TSessionBus> Bus;
    TNotificationService Service;
    std::unique_ptr<QDBusConnection> ServiceSide;
    std::unique_ptr<TProgramDir> Dir;
    TDate Date = SchoolDay;
    int Clock = 0;
    TTimetable Table{};
    std::map<int, TDayLesson> Changes; // of the school day

    void SetSettings(const QByteArray& times) {
        Dir->Write(SettingsFile, "[Default]\r\nNyelv=Magyar\r\n" + times);
    }

    TDaySource Source() {
        TDaySource source;
        source.Times = LoadLessonTimes();
        source.LeadMinutes = LoadReminderLead();
        TSchoolYear year;
        year.FirstDay = {2025, 1, 13};
        year.LastDay = {2025, 6, 20};
        year.BreakDays = {{"Sz\xFCnet", {BreakDay, BreakDay}}};
        source.Calendar = TSchoolCalendar({true, false}, year);
        source.Lesson = [this](const TDate& date, const TTeachingDay& day, int lesson) {
            if (date == SchoolDay && Changes.count(lesson)) return Changes.at(lesson);
            return LessonOn(Table, {}, date, day, lesson);
        };
        return source;
    }

    // The day services of a window, on the test's day.
    struct TServices {
        QWidget Window;
        TScriptedBoxes Boxes;
        THandlers Handlers{Boxes, [] {}, [] {}};
        TDayServices Services;
        TLessonClock& Clock;
        TNotifications& Notifications;
        explicit TServices(RemindersTest* test)
            : Services(
                  &Window, Handlers,
                  [test] {
                      return TMoment{test->Date, {test->Clock / 3600, test->Clock / 60 % 60, test->Clock % 60}};
                  },
                  [test] { return test->Source(); }),
              Clock(*Services.Clock()),
              Notifications(*Services.Reminders()) {}
    };

    // Runs a day as its wake-ups come: the clock goes to each moment the lesson clock sleeps
    // until, and the lesson clock wakes. Returns how many times it woke, midnight included.
    // delivered: the service is there, and each reminder is awaited until its answer is back.
    int RunDay(TServices& services, TDate date, bool delivered = true) {
        TLessonClock& clock = services.Clock;
        QSignalSpy shown(&services.Notifications, &TNotifications::Shown);
        Date = date;
        Clock = 0;
        Service.Clock = Clock;
        int wakeUps = 0;
        clock.Check();
        while (clock.NextWake() < SecondsPerDay) {
            Clock = clock.NextWake();
            Service.Clock = Clock;
            ++wakeUps;
            const qsizetype sent = shown.count();
            QSignalSpy reminded(&clock, &TLessonClock::Reminded);
            clock.Wake();
            if (delivered && !reminded.isEmpty() && !QTest::qWaitFor([&] { return shown.count() > sent; }, 10000))
                return -1; // the service never answered
        }
        QTest::qWait(100); // nothing more is on its way
        return wakeUps + 1; // and midnight
    }

private slots:
    void initTestCase() {
        Bus = std::make_unique<TSessionBus>();
        QVERIFY2(!Bus->Address().isEmpty(), qPrintable(Bus->Error()));
        qputenv("DBUS_SESSION_BUS_ADDRESS", Bus->Address().toUtf8());
        ServiceSide = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(Bus->Address(), QStringLiteral("notification-service")));
        QVERIFY(ServiceSide->isConnected());
        QVERIFY(ServiceSide->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &Service,
                                            QDBusConnection::ExportAllSlots));
        QVERIFY(ServiceSide->registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    void init() {
        Dir = std::make_unique<TProgramDir>(SchoolDay);
        LangFileName = ShippedLanguageFile;
        CurrentLanguage = "Magyar";
        Service.Received.clear();
        Table = {};
        SetLesson(Table, 'A', 2, 0, "Matek");
        SetLesson(Table, 'A', 2, 1, "Rajz");
        SetLesson(Table, 'A', 2, 2, "Fizika");
        SetLesson(Table, 'A', 2, 3, "K\xE9mia");
        SetLesson(Table, 'A', 3, 0, "Biol\xF3gia"); // on the break day
        // Lesson 1 cancelled and lesson 2 changed for the school day; lesson 5 free.
        Changes = {{0, {"Matek", TLessonChange::Cancelled}}, {1, {"\xC9nek", TLessonChange::Changed}}};
        SetSettings("[Csenget\xE9s]\r\n1=08:00-08:45\r\n2=08:55-09:40\r\n3=09:50-10:35\r\n4=10:55-11:40\r\n"
                    "5=11:50-12:35\r\nEml\xE9keztet\xF5=5\r\n");
    }

    void cleanupTestCase() {
        if (ServiceSide) {
            ServiceSide->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
            QDBusConnection::disconnectFromBus(QStringLiteral("notification-service"));
        }
        ServiceSide.reset();
        Bus.reset();
    }

    void oneReminderBeforeEachLesson() {
        TServices services(this);
        QSignalSpy unavailable(&services.Notifications, &TNotifications::Unavailable);
        const int wakeUps = RunDay(services, SchoolDay);

        const QStringList summaries{"2. óra 8:55: Ének", "3. óra 9:50: Fizika", "4. óra 10:55: Kémia"};
        const QList<int> times{At(8, 50), At(9, 45), At(10, 50)};
        QCOMPARE(Service.Received.size(), summaries.size());
        for (int i = 0; i < summaries.size(); ++i) {
            const TReceived& r = Service.Received[i];
            QCOMPARE(r.Summary, summaries[i]);
            QCOMPARE(r.At, times[i]);
            QCOMPARE(r.Body, i == 0 ? QStringLiteral("A hét\nEz az óra ma megváltozott.") : QStringLiteral("A hét"));
            QCOMPARE(r.AppName, QStringLiteral("HU Pelvanto"));
            QCOMPARE(r.Icon, QStringLiteral("hu.pelvanto.Pelvanto"));
            QCOMPARE(r.DesktopEntry, QStringLiteral("hu.pelvanto.Pelvanto"));
            // Each replaces the one before, so they never pile up.
            QCOMPARE(r.ReplacesId, i == 0 ? 0u : 41u);
        }
        QCOMPARE(unavailable.count(), 0);
        // Lesson starts and ends (lesson 1's too: the window's mark moves), the three
        // reminders, midnight; 08:55's start and lesson 2's reminder at 8:50 are apart.
        QCOMPARE(wakeUps, 10 + 3 + 1);
    }

    void noneOnABreakDayOrWithoutLeadTime() {
        TServices services(this);
        QCOMPARE(RunDay(services, BreakDay), 1);                // only midnight
        QCOMPARE(RunDay(services, TDate{2025, 1, 18}), 1); // Saturday
        SetSettings("[Csenget\xE9s]\r\n1=08:00-08:45\r\n2=08:55-09:40\r\n3=09:50-10:35\r\nEml\xE9keztet\xF5=0\r\n");
        QCOMPARE(RunDay(services, SchoolDay), 6 + 1);
        QCOMPARE(Service.Received.size(), 0);
    }

    // Without a notification service nothing is shown, and it is told once.
    void withoutAServiceToldOnce() {
        QVERIFY(ServiceSide->unregisterService(QStringLiteral("org.freedesktop.Notifications")));
        TServices services(this);
        QSignalSpy unavailable(&services.Notifications, &TNotifications::Unavailable);
        RunDay(services, SchoolDay, false);
        QTRY_COMPARE(unavailable.count(), 1);
        QTest::qWait(200);
        QCOMPARE(unavailable.count(), 1);
        QVERIFY(ServiceSide->registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
};

QTEST_MAIN(RemindersTest)
#include "reminders_test.moc"
