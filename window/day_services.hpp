// What serves the school day beside the window: the lesson clock, which wakes at each
// lesson's start and end, the reminders it sends, the tray icon and the start at login.
#pragma once

#include "day_events.hpp"

#include <QObject>
#include <functional>

class QWidget;
class THandlers;
class TLessonClock;
class TNotifications;
class TTray;

class TDayServices : public QObject {
public:
    // source gives the day as the reminders and the tray see it, at each look.
    TDayServices(QWidget* window, THandlers& handlers, TClock clock, std::function<TDaySource()> source);

    TLessonClock* Clock() const { return LessonClock; }
    TNotifications* Reminders() const { return Notifications; }
    // The clock looks again: the times, the lead, the timetable or a change may be new.
    void Check();
    // The tray icon, where the desktop shows one; made after the window, as few starts
    // need it at once.
    void UseTray();
    void ShowTexts();
    void ShowLessonsInTray(const TMoment& now);
    // Turns the start at login on or off; says whether it is on, as on disk.
    bool SetStartAtLogin(bool on);

private:
    QWidget* Window;
    THandlers& Handlers;
    TClock Now;
    std::function<TDaySource()> Source;
    TLessonClock* LessonClock;
    TNotifications* Notifications;
    TTray* Tray = nullptr;
    QString ClockFailure; // what its last tick failed with, shown once
};
