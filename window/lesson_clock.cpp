#include "lesson_clock.hpp"

#include "cp1250.hpp"
#include "notifications.hpp"

#include <algorithm>
#include <ctime>

TLessonClock::TLessonClock(TClock clock, std::function<TDaySource()> source, TNotifications* notifications,
                           QObject* parent)
    : QObject(parent), Now(std::move(clock)), Source(std::move(source)), Notifications(notifications) {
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
    const TMoment moment = Now();
    Date = moment.Date;
    const int now = moment.Time.Seconds();
    // The clock handed in can stand apart from the system's (a test's does): the wake-up
    // keeps the distance, so that it comes as long after now as the event does.
    time_t shift = SystemRealTime().tv_sec - LocalSeconds(moment);
    if (shift >= -2 && shift <= 2) shift = 0; // the same clock, read twice
    const auto wakeAt = [&](int second) {
        timespec when{};
        when.tv_sec = LocalSeconds(Date, second) + shift;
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
