#include "session_end.hpp"

#include "main_form.hpp"
#include "start_up.hpp"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler may do next to nothing: it only passes the signal's number down a
// pipe, and the window's event loop does the rest. Process-wide, as signals are: a
// handler reaches only what lies at namespace scope.
int SignalPipe[2] = {-1, -1};
TForm1* Watched = nullptr;

void PassSignalOn(int signal) {
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &number, 1);
    errno = savedErrno;
}

void EndBySignal(int signal) {
    if (Watched) Watched->KeepTyping();
    UnmarkBackgroundProgram(); // a logout's SIGTERM must not leave a mark for the next start
    std::signal(signal, SIG_DFL);
    std::raise(signal); // ends as the signal would have, for whoever waits on us
}

// Qt's X11 connection calls exit() when the display is lost.
void KeepTypingAtExit() {
    if (Watched) Watched->KeepTyping();
    UnmarkBackgroundProgram();
}

} // namespace

TSessionWatch::TSessionWatch(TForm1& form) {
    Watched = &form;
    static const bool atExit = std::atexit(KeepTypingAtExit) == 0;
    (void)atExit;

    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager& manager) {
        bool interacting = false;
        const bool mayEnd = form.SessionEnding([&] { return interacting = manager.allowsInteraction(); });
        if (interacting) manager.release();
        if (!mayEnd) manager.cancel();
    });

    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return; // signals end as they always did
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [] {
        unsigned char number = 0;
        if (::read(SignalPipe[0], &number, 1) == 1) EndBySignal(number);
    });
    struct sigaction action {};
    action.sa_handler = PassSignalOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : EndSignals) ::sigaction(signal, &action, nullptr);
}

TSessionWatch::~TSessionWatch() {
    Watched = nullptr;
    for (int signal : EndSignals) std::signal(signal, SIG_DFL);
}
