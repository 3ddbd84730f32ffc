#include "lesson_clock.hpp"

#include "cp1250.hpp"
#include "notifications.hpp"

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
    const TDaySource source = Source();
    Date = Today();
    const int now = Now().Seconds();
    if (const std::optional<TReminder> due = Log.Due(Date, now, DayReminders(Date, source))) {
        if (Notifications) Notifications->Show(FromAnsi(due->Summary), FromAnsi(due->Body));
        emit Reminded(*due);
    }
    Next = NextDayEvent(Date, now, source);
    Clock.WakeAt(LocalMoment(Date.Year, Date.Month, Date.Day, Next));
}
