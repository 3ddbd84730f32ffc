#include "lesson_clock.hpp"

#include "cp1250.hpp"
#include "notifications.hpp"

#include <algorithm>
#include <ctime>

TLessonClock::TLessonClock(std::function<TDaySource()> source, TNotifications* notifications, QObject* parent)
    : QObject(parent), Source(std::move(source)), Notifications(notifications) {
    connect(&Clock, &TWakeClock::Woken, this, &TLessonClock::Wake);
}

void TLessonClock::Wake() {
    const auto work = [this] {
        Check();
        emit Ticked();
    };
    if (Guard)
        Guard(work);
    else
        work();
}

void TLessonClock::Check() {
    const TMoment moment = ClockNow();
    Date = moment.Date;
    const int now = moment.Time.Seconds();
    // The program's clock can stand apart from the system's (a test sets it): the wake-up
    // keeps the distance, so that it comes as long after now as the event does.
    timespec system{};
    clock_gettime(CLOCK_REALTIME, &system);
    time_t shift = system.tv_sec - LocalMoment(Date.Year, Date.Month, Date.Day, now).tv_sec;
    if (shift >= -2 && shift <= 2) shift = 0; // the same clock, read twice
    const auto wakeAt = [&](int second) {
        timespec when = LocalMoment(Date.Year, Date.Month, Date.Day, second);
        when.tv_sec += shift;
        Clock.WakeAt(when);
    };
    // Until a look goes well, look again each minute, so that a file that failed once
    // (a network folder away for a moment) does not stop the clock for good.
    wakeAt(std::min(now + 60, SecondsPerDay));
    const TDaySource source = Source();
    if (const std::optional<TReminder> due = Log.Due(Date, now, DayReminders(Date, source))) {
        if (Notifications) Notifications->Show(FromAnsi(due->Summary), FromAnsi(due->Body));
        emit Reminded(*due);
    }
    Next = NextDayEvent(Date, now, source);
    wakeAt(Next);
}
