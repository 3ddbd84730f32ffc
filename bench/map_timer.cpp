// Times a program's start-up from outside it: from just before it is started to the
// moment the X server maps its top-level window, and on to its first paint (the first
// drawing into that window). Then it asks the window for a ping reply, so the program
// has dealt with everything queued before, stops it and reports its peak resident
// memory and the CPU time it used up to then.
//
//   map_timer [--title TEXT] [--env NAME=VALUE]... -- PROGRAM [ARGUMENT]...
//
// Prints one line: milliseconds to the map, peak RSS in KiB, CPU milliseconds (user
// and system), milliseconds to the first paint, then the KiB of the program file's own
// code resident at the first paint (its executable mappings in /proc/PID/smaps).
// A window of the program counts once it is mapped and its _NET_WM_PID is the
// program's; with --title its title must contain TEXT as well, and any other window
// of the program mapped first (a message box) is an error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <limits.h>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

pid_t Child = 0;

[[noreturn]] void Die(const std::string& text) {
    std::fprintf(stderr, "map_timer: %s\n", text.c_str());
    if (Child > 0) {
        kill(Child, SIGKILL);
        waitpid(Child, nullptr, 0);
    }
    std::exit(2);
}

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A window may go away between its map and our look at it.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::optional<unsigned long> WindowPid(Display* d, Window w, Atom pidAtom) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::optional<unsigned long> pid;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<unsigned long*>(data); // Xlib hands 32-bit items over as longs
    if (data) XFree(data);
    return pid;
}

std::string WindowTitle(Display* d, Window w, Atom nameAtom, Atom utf8) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, nameAtom, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) title = name;
        if (name) XFree(name);
    }
    return title;
}

// Waits until the X connection has data or the time runs out, without busy waiting.
// Returns false on time-out; ends the run if the child has exited.
bool WaitForX(Display* d, int pidfd, double deadline) {
    if (XPending(d)) return true;
    pollfd fds[] = {{ConnectionNumber(d), POLLIN, 0}, {pidfd, POLLIN, 0}};
    for (;;) {
        const double left = deadline - Now();
        if (left <= 0) return false;
        int n = poll(fds, 2, static_cast<int>(left) + 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Die(std::string("poll: ") + std::strerror(errno));
        if (fds[1].revents) Die("the program ended before its window was mapped");
        if (n > 0 && XPending(d)) return true;
    }
}

// Rss of the executable mappings of the process's own file (not of its libraries).
long ResidentTextKiB(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    char exe[PATH_MAX];
    const ssize_t length = readlink((proc + "/exe").c_str(), exe, sizeof exe - 1);
    if (length <= 0) Die("cannot read the program's /proc entry");
    const std::string file(exe, static_cast<size_t>(length));
    std::ifstream smaps(proc + "/smaps");
    std::string line;
    bool ours = false;
    long kib = 0;
    while (std::getline(smaps, line)) {
        // A mapping's header: "start-end perms offset dev inode path"; its fields follow.
        char range[64], perms[8];
        int consumed = 0;
        if (std::sscanf(line.c_str(), "%63s %7s %*s %*s %*s %n", range, perms, &consumed) == 2 && consumed > 0 &&
            std::strchr(range, '-') && std::strlen(perms) == 4) {
            ours = perms[2] == 'x' && line.compare(static_cast<size_t>(consumed), std::string::npos, file) == 0;
            continue;
        }
        long value;
        if (ours && std::sscanf(line.c_str(), "Rss: %ld kB", &value) == 1) kib += value;
    }
    return kib;
}

} // namespace

int main(int argc, char* argv[]) {
    std::string title;
    std::vector<std::string> env;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--title" && i + 1 < argc)
            title = argv[++i];
        else if (a == "--env" && i + 1 < argc && std::strchr(argv[i + 1], '='))
            env.push_back(argv[++i]);
        else
            Die("usage: map_timer [--title TEXT] [--env NAME=VALUE]... -- PROGRAM [ARGUMENT]...");
    }
    if (i >= argc) Die("no program given");
    char** program = argv + i;

    Display* d = XOpenDisplay(nullptr);
    if (!d) Die("cannot open the display (is DISPLAY set?)");
    fcntl(ConnectionNumber(d), F_SETFD, FD_CLOEXEC);
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(d);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    // Listening starts before the program does, so its map cannot be missed. Ping
    // replies are sent to the root window for structure listeners.
    XSelectInput(d, root, SubstructureNotifyMask | StructureNotifyMask);
    // Every new top-level window is watched for drawing from its creation on, as the
    // first paint may come before we have told the program's window from the others.
    int damageEvent, damageError;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) Die("the X server has no DAMAGE extension");
    std::set<Window> drawn;
    const auto watch = [&](const XEvent& e) {
        if (e.type == CreateNotify) XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
        if (e.type == damageEvent + XDamageNotify)
            drawn.insert(reinterpret_cast<const XDamageNotifyEvent&>(e).drawable);
    };
    XSync(d, False);

    const double start = Now();
    const pid_t child = fork();
    if (child < 0) Die(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        dup2(STDERR_FILENO, STDOUT_FILENO); // our stdout carries only the result
        execv(program[0], program);
        std::fprintf(stderr, "map_timer: cannot start %s: %s\n", program[0], std::strerror(errno));
        _exit(127);
    }
    Child = child;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (pidfd < 0) Die(std::string("pidfd_open: ") + std::strerror(errno));

    Window window = 0;
    double mapped = 0;
    const double mapDeadline = start + 60000;
    while (!window) {
        if (!WaitForX(d, pidfd, mapDeadline)) Die("no window was mapped within 60 s");
        XEvent e;
        XNextEvent(d, &e);
        watch(e);
        if (e.type != MapNotify) continue;
        const double at = Now();
        const Window w = e.xmap.window;
        if (WindowPid(d, w, pidAtom) != static_cast<unsigned long>(child)) continue;
        if (!title.empty()) {
            const std::string shown = WindowTitle(d, w, nameAtom, utf8);
            if (shown.find(title) == std::string::npos)
                Die("the program mapped another window first, titled \"" + shown + "\"");
        }
        window = w;
        mapped = at;
    }

    const double paintDeadline = mapped + 60000;
    while (!drawn.count(window)) {
        if (!WaitForX(d, pidfd, paintDeadline)) Die("the window was not painted within 60 s of its map");
        XEvent e;
        XNextEvent(d, &e);
        watch(e);
    }
    const double painted = Now();
    const long textKiB = ResidentTextKiB(child);

    // The reply comes back through the root window once the program has dealt with
    // everything queued before the ping.
    XEvent pingEvent{};
    pingEvent.xclient.type = ClientMessage;
    pingEvent.xclient.window = window;
    pingEvent.xclient.message_type = protocols;
    pingEvent.xclient.format = 32;
    pingEvent.xclient.data.l[0] = static_cast<long>(ping);
    pingEvent.xclient.data.l[1] = CurrentTime;
    pingEvent.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(d, window, False, NoEventMask, &pingEvent);
    XFlush(d);
    bool answered = false;
    const double pingDeadline = Now() + 10000;
    while (!answered && WaitForX(d, pidfd, pingDeadline)) {
        XEvent e;
        XNextEvent(d, &e);
        answered = e.type == ClientMessage && e.xclient.message_type == protocols &&
                   static_cast<Atom>(e.xclient.data.l[0]) == ping && static_cast<Window>(e.xclient.data.l[2]) == window;
    }
    if (!answered) std::fprintf(stderr, "map_timer: no ping reply within 10 s; stopping the program anyway\n");

    kill(child, SIGTERM);
    int status;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) Die(std::string("wait4: ") + std::strerror(errno));
    Child = 0;
    close(pidfd);
    XCloseDisplay(d);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    std::printf("%.3f %ld %.3f %.3f %ld\n", mapped - start, usage.ru_maxrss, ms(usage.ru_utime) + ms(usage.ru_stime),
                painted - start, textKiB);
    return 0;
}
