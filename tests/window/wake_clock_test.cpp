// The clock that sleeps, on a real timerfd: it wakes at its moment, not before, only at
// the last moment given, and early when the system clock is set.
#include "wake_clock.hpp"

#include "calendar.hpp"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <sys/timex.h>

namespace {

timespec InMs(long ms) {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    t.tv_sec += ms / 1000;
    t.tv_nsec += (ms % 1000) * 1000000;
    if (t.tv_nsec >= 1000000000) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000;
    }
    return t;
}

bool NotBefore(const timespec& moment) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec > moment.tv_sec || (now.tv_sec == moment.tv_sec && now.tv_nsec >= moment.tv_nsec);
}

// Steps the system clock a nanosecond forward and back: a set clock, as a timer sees it,
// that moves the time by nothing. Root only.
int NudgeSystemClock() {
    timex step{};
    step.modes = ADJ_SETOFFSET | ADJ_NANO;
    step.time.tv_usec = 1;
    if (adjtimex(&step) < 0) return errno;
    step.time.tv_sec = -1;
    step.time.tv_usec = 999999999;
    return adjtimex(&step) < 0 ? errno : 0;
}

} // namespace

class WakeClockTest : public QObject {
    Q_OBJECT
private slots:
    void wakesAtItsMomentNotBefore() {
        TWakeClock clock;
        QVERIFY(clock.FollowsClockChanges());
        QSignalSpy woken(&clock, &TWakeClock::Woken);
        const timespec moment = InMs(300);
        clock.WakeAt(moment);
        bool early = false;
        connect(&clock, &TWakeClock::Woken, this, [&] { early = !NotBefore(moment); });
        QVERIFY(woken.wait(10000));
        QCOMPARE(woken.count(), 1);
        QCOMPARE(woken[0][0].toBool(), false);
        QVERIFY(!early);
    }

    void aNewMomentReplacesTheLast() {
        TWakeClock clock;
        QSignalSpy woken(&clock, &TWakeClock::Woken);
        clock.WakeAt(InMs(200));
        clock.WakeAt(InMs(60 * 60 * 1000));
        QTest::qWait(600);
        QCOMPARE(woken.count(), 0);
        clock.WakeAt(InMs(100));
        QVERIFY(woken.wait(10000));
        QTest::qWait(300);
        QCOMPARE(woken.count(), 1);
        // A moment long past wakes at once; Stop keeps it from waking at all.
        clock.WakeAt(InMs(-5000));
        QVERIFY(woken.wait(10000));
        clock.WakeAt(InMs(150));
        clock.Stop();
        QTest::qWait(500);
        QCOMPARE(woken.count(), 2);
    }

    void wakesWhenTheSystemClockIsSet() {
        TWakeClock clock;
        QSignalSpy woken(&clock, &TWakeClock::Woken);
        clock.WakeAt(InMs(60 * 60 * 1000));
        if (const int error = NudgeSystemClock())
            QSKIP(qPrintable(QStringLiteral("setting the clock needs root: %1").arg(strerror(error))));
        QVERIFY(woken.wait(10000));
        QCOMPARE(woken.count(), 1);
        QCOMPARE(woken[0][0].toBool(), true);
        // Cancelled, it waits for a new moment rather than waking again.
        QTest::qWait(300);
        QCOMPARE(woken.count(), 1);
        clock.WakeAt(InMs(100));
        QVERIFY(woken.wait(10000));
        QCOMPARE(woken[1][0].toBool(), false);
    }

    void localMoments() {
        qputenv("TZ", "Europe/Budapest");
        tzset();
        // 09:50 in winter time, 08:50 UTC; the midnight after the change to summer time.
        QCOMPARE(LocalSeconds(TDate{2025, 1, 15}, (9 * 60 + 50) * 60), 1736931000);
        QCOMPARE(LocalSeconds(TDate{2025, 3, 30}, 24 * 60 * 60), 1743372000);
        QCOMPARE(LocalSeconds(TDate{2025, 12, 31}, 24 * 60 * 60), 1767222000); // New Year, 23:00 UTC
        qunsetenv("TZ");
        tzset();
    }
};

QTEST_GUILESS_MAIN(WakeClockTest)
#include "wake_clock_test.moc"
