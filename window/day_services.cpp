/*
 * Joins the lesson clock, the reminders, the tray icon and the start at login, and passes the
 * caller's clock and day source on to them. The clock and the reminders exist from construction,
 * but the tray only after UseTray succeeds, so the methods that touch it check for null. The parts
 * are children of this object, which is itself a child of the window.
 */
#include "day_services.hpp"

#include "autostart.hpp"
#include "cp1250.hpp"
#include "handlers.hpp"
#include "lesson_clock.hpp"
#include "message_boxes.hpp"
#include "notifications.hpp"
#include "tray.hpp"

#include <QCoreApplication>
#include <QWidget>

// The parameters are moved from here, so the body must use the members Now and Source.
TDayServices::TDayServices(QWidget* window, THandlers& handlers, TClock clock, std::function<TDaySource()> source)
    : QObject(window), Window(window), Handlers(handlers), Now(std::move(clock)), Source(std::move(source)) {
    // Made now, as it costs nothing: the session bus is reached only once a reminder is due.
    Notifications = new TNotifications(QStringLiteral("hu.pelvanto.Pelvanto"), this);
    Notifications->setObjectName(QStringLiteral("Notifications"));
    LessonClock = new TLessonClock(Now, Source, Notifications, this);
    LessonClock->setObjectName(QStringLiteral("LessonClock"));
    // A failure is shown once, not at every wake-up, until one goes well again.
    LessonClock->SetGuard(
        [this](const std::function<void()>& check) { ClockFailure = Handlers.Guard(check, ClockFailure); });
}

void TDayServices::Check() { LessonClock->Check(); }

void TDayServices::UseTray() {
    // A second call does nothing, and without a tray on the desktop Tray stays null.
    if (Tray || !TTray::Available()) return;
    Tray = new TTray(Window, this);
    Tray->setObjectName(QStringLiteral("Tray"));
    ShowTexts();
    // Set before the signal is connected, so that showing the mark cannot itself lead to
    // SetStartAtLogin.
    Tray->SetStartAtLogin(AutostartEnabled());
    connect(Tray, &TTray::StartAtLoginChanged, this,
            [this](bool on) { Handlers.Handle([this, on] { SetStartAtLogin(on); }); });
    connect(Tray, &TTray::ExitRequested, this, [this] {
        // close returns false when the window refuses to close, and the program then goes on
        // running.
        if (Window->close()) QCoreApplication::quit();
    });
    Handlers.Guard([this] { ShowLessonsInTray(Now()); });
}

void TDayServices::ShowTexts() {
    if (Tray) Tray->SetCaptions(Text(TText::TrayShowWindow), Text(TText::StartAtLogin), Text(TText::ExitCaption));
}

void TDayServices::ShowLessonsInTray(const TMoment& now) {
    if (!Tray) return;
    // The source is asked anew at each call, so the tray follows a changed timetable.
    const TLessonsAround around = LessonsAround(now.Date, now.Time.Seconds(), Source());
    Tray->SetLessons(FromAnsi(LessonsAroundText(around)), FromAnsi(NextLessonText(around)));
}

bool TDayServices::SetStartAtLogin(bool on) {
    const QString failure = SetAutostart(on, QCoreApplication::applicationFilePath());
    const bool enabled = AutostartEnabled(); // the check marks tell what is on disk
    // The mark is put right before any error message: if turning on fails and nothing is on disk,
    // the tray shows off and false is returned.
    if (Tray) Tray->SetStartAtLogin(enabled);
    if (!failure.isEmpty()) Handlers.Messages.Error(FillIn(Text(TText::FileError), {AutostartFile(), failure}));
    return enabled;
}
