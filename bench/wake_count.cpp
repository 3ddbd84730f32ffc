// How often the lesson clock wakes the program. "idle SECONDS": for real, on the system
// clock, through a break between two lessons that lasts longer than SECONDS; counts the
// lesson clock's wake-ups and the process's context switches (any wake-up at all).
// "day": a school day stepped through on the program's own clock, one wake-up at a
// time; counts the wake-ups against the day's events.
#include "day_events.hpp"
#include "lesson_clock.hpp"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

long ContextSwitches() {
    std::ifstream status("/proc/self/status");
    long total = 0;
    for (std::string line; std::getline(status, line);)
        if (line.find("ctxt_switches:") != std::string::npos) total += std::stol(line.substr(line.find(':') + 1));
    return total;
}

// The day and the days either side of it teach, whatever their weekday: each a make-up
// day that runs Wednesday of week A.
TDaySource Lessons(const TLessonTimes& times, const TDate& day) {
    TDaySource source;
    source.Times = times;
    source.LeadMinutes = DefaultReminderLead;
    TSchoolYear year;
    year.FirstDay = AddDays(day, -1);
    year.LastDay = AddDays(day, 1);
    for (int d = -1; d <= 1; ++d) year.MakeUpDays.push_back({AddDays(day, d), 3, 'A'});
    source.Calendar = TSchoolCalendar({}, year);
    source.Lesson = [](const TDate&, const TTeachingDay&, int lesson) {
        return TDayLesson{"Lesson " + std::to_string(lesson + 1), TLessonChange::None};
    };
    return source;
}

int Idle(int seconds) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int minute = local.tm_hour * 60 + local.tm_min;
    const int gap = seconds / 60 + 2; // the next event comes after the idle time
    if (minute < 60 || minute + gap + DefaultReminderLead + 45 >= 24 * 60) {
        std::puts("idle: too close to midnight to fit a break, run again later");
        return 1;
    }
    TLessonTimes times;
    times[0] = TLessonSpan{minute - 50, minute - 5};
    times[1] = TLessonSpan{minute + gap + DefaultReminderLead, minute + gap + DefaultReminderLead + 45};
    int wakeUps = 0;
    TLessonClock clock(SystemNow, [&] { return Lessons(times, SystemNow().Date); }, nullptr);
    QObject::connect(&clock, &TLessonClock::Ticked, [&] { ++wakeUps; });
    clock.Check();
    const long before = ContextSwitches();
    QTimer::singleShot(seconds * 1000, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // The quitting timer itself costs one wake-up of the process.
    std::printf("idle %d s between lessons: %d wake-ups of the lesson clock, %ld context switches\n", seconds, wakeUps,
                ContextSwitches() - before);
    return 0;
}

int Day() {
    TLessonTimes times;
    const int starts[] = {8 * 60, 8 * 60 + 55, 9 * 60 + 50, 10 * 60 + 55, 11 * 60 + 50, 12 * 60 + 40};
    for (int lesson = 0; lesson < 6; ++lesson) times[static_cast<std::size_t>(lesson)] = TLessonSpan{starts[lesson], starts[lesson] + 45};
    const TDate day{2025, 1, 15};
    int now = 0;
    TLessonClock clock([&] { return TMoment{day, TTimeOfDay{now / 3600, now / 60 % 60, now % 60}}; },
                       [&] { return Lessons(times, day); }, nullptr);
    clock.Check();
    int wakeUps = 0;
    while (true) {
        now = clock.NextWake();
        ++wakeUps;
        if (now >= SecondsPerDay) break;
        clock.Check();
    }
    const std::size_t events = DayEventTimes(day, Lessons(times, day)).size() + 1; // and midnight
    std::printf("faked school day: %d wake-ups for %zu events (6 lessons: starts, ends, reminders, midnight)\n",
                wakeUps, events);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "idle") == 0) return Idle(std::atoi(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "day") == 0) return Day();
    std::fputs("usage: wake_count idle SECONDS | wake_count day\n", stderr);
    return 2;
}
