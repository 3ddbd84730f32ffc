#include "wake_clock.hpp"

#include "calendar.hpp"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr int FallbackMs = 60 * 1000;

long long MsUntil(const timespec& when) {
    const timespec now = SystemRealTime();
    return (static_cast<long long>(when.tv_sec) - now.tv_sec) * 1000 + (when.tv_nsec - now.tv_nsec) / 1000000;
}

} // namespace

TWakeClock::TWakeClock(QObject* parent) : QObject(parent) {
    Fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (Fd >= 0) {
        Notifier = new QSocketNotifier(Fd, QSocketNotifier::Read, this);
        connect(Notifier, &QSocketNotifier::activated, this, &TWakeClock::Readable);
    } else {
        Fallback = new QTimer(this);
        Fallback->setSingleShot(true);
        connect(Fallback, &QTimer::timeout, this, [this] {
            // Cannot tell a set clock from a late timer: a look once a minute is the next best.
            const long long left = MsUntil(Deadline);
            if (left > 0) {
                Fallback->start(static_cast<int>(std::min<long long>(left, FallbackMs)));
                emit Woken(true);
            } else {
                emit Woken(false);
            }
        });
    }
}

TWakeClock::~TWakeClock() {
    if (Fd >= 0) close(Fd);
}

void TWakeClock::WakeAt(const timespec& when) {
    Deadline = when;
    if (Fd < 0) {
        Fallback->start(static_cast<int>(std::clamp<long long>(MsUntil(when), 0, FallbackMs)));
        return;
    }
    itimerspec spec{};
    spec.it_value = when;
    if (spec.it_value.tv_sec <= 0 && spec.it_value.tv_nsec <= 0) spec.it_value.tv_nsec = 1; // zero would disarm
    if (timerfd_settime(Fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) != 0) {
        // Only a moment the timer cannot hold gets here: wake as for one long past.
        QTimer::singleShot(0, this, [this] { emit Woken(false); });
    }
}

void TWakeClock::Stop() {
    if (Fd < 0) {
        Fallback->stop();
        return;
    }
    const itimerspec disarmed{};
    timerfd_settime(Fd, TFD_TIMER_ABSTIME, &disarmed, nullptr);
}

void TWakeClock::Readable() {
    std::uint64_t expirations = 0;
    const ssize_t n = read(Fd, &expirations, sizeof expirations);
    if (n == sizeof expirations) {
        emit Woken(false);
    } else if (n < 0 && errno == ECANCELED) {
        // The timer is left cancelled; whoever listens sets the next moment anew.
        Stop();
        emit Woken(true);
    }
    // EAGAIN: another read took the expiration first.
}
