// Follows the school day without looking at the clock in between: sleeps until the next
// reminder, lesson start or end, or midnight (or until the system clock is set), then
// sends the reminder due and tells whoever shows the lessons to look again.
#pragma once

#include "day_events.hpp"
#include "wake_clock.hpp"

#include <QObject>

#include <functional>

class TNotifications;

class TLessonClock : public QObject {
    Q_OBJECT
public:
    // clock is read once at each wake-up; source is asked then: the lesson times, the lead
    // time, the teaching days and the lessons as they stand. notifications may be null: no
    // reminders.
    TLessonClock(TClock clock, std::function<TDaySource()> source, TNotifications* notifications,
                 QObject* parent = nullptr);

    // Looks now: call after the times, the lead time, the timetable or a day's changes
    // changed. Sends the reminder due, if one is, and sleeps until the next event.
    void Check();
    // The second of the day (of the program's date) it sleeps until; SecondsPerDay for midnight.
    int NextWake() const { return Next; }
    // What a wake-up does: looks, then tells. Called by the wake-up itself, and by tests.
    void Wake();
    // Runs each wake-up's work; the window's runs it behind its error report. After a
    // check that throws, the clock looks again a minute later.
    void SetGuard(std::function<void(const std::function<void()>&)> guard) { Guard = std::move(guard); }

signals:
    // A lesson started or ended, a reminder fell due, the date changed or the clock was set.
    void Ticked();
    void Reminded(const TReminder& reminder);

private:
    TClock Now;
    std::function<TDaySource()> Source;
    std::function<void(const std::function<void()>&)> Guard;
    TNotifications* Notifications;
    TWakeClock Clock;
    TReminderLog Log;
    TDate Date{};
    int Next = 0;
};
