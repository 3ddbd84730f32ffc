// A clock that sleeps until a moment of the system's real-time clock, and wakes early
// when that clock is set or the computer resumes from sleep, so the program wakes only
// when something changes instead of checking every so often.
#pragma once

#include <QObject>

#include <ctime>

class QSocketNotifier;
class QTimer;

class TWakeClock : public QObject {
    Q_OBJECT
public:
    explicit TWakeClock(QObject* parent = nullptr);
    ~TWakeClock() override;
    TWakeClock(const TWakeClock&) = delete;
    TWakeClock& operator=(const TWakeClock&) = delete;

    // One moment at a time: a new one replaces the last. A moment already past wakes at once.
    void WakeAt(const timespec& when);
    void Stop();
    // False where the system has no timer that follows a set clock: then it wakes at
    // least once a minute to look.
    bool FollowsClockChanges() const { return Fd >= 0; }

signals:
    // clockSet: the system clock was set, or the computer resumed, before the moment.
    void Woken(bool clockSet);

private:
    void Readable();
    int Fd = -1;
    QSocketNotifier* Notifier = nullptr;
    QTimer* Fallback = nullptr;
    timespec Deadline{};
};
