// The timetable the program has open, as the last refresh read it from disk: the settings
// in use, the stored timetable, the school year and the publication followed. The window
// owns one and hands it to its parts; a refresh fills it, a save updates it.
#pragma once

#include "day_changes.hpp"
#include "lesson_times.hpp"
#include "school_calendar.hpp"
#include "settings.hpp"
#include "timetable.hpp"

#include <optional>
#include <string>

struct TDocument {
    TSettings Settings;
    TTimetable Stored{}; // as last read from or written to the data file
    std::optional<TSchoolYear> Year;
    // The folder of the followed publication's set the last refresh read; empty when it
    // read the user's own files.
    std::string FollowedSet;
    // The user's own lesson times, from the settings file, and those of the followed
    // publication's set (none when it brings none).
    TLessonTimes OwnTimes, FollowedTimes;

    // The lesson times every reader goes by: the marker, the reminders, the tray, the
    // printed page, the calendar files and the published page. A user who set times of
    // their own keeps them; one who set none goes by the publication's bells.
    const TLessonTimes& Times() const { return AnyTimed(OwnTimes) ? OwnTimes : FollowedTimes; }

    const std::string& DataFile() const { return Settings.DataFileName; }
    TWeekRule Rule() const { return {Settings.EvenWeekIsB, Settings.MondayWeeks}; }
    // The days as the program answers them: by the settings' rule and the school year.
    TSchoolCalendar Calendar() const { return TSchoolCalendar(Rule(), Year); }
    TDayInfo Day(const TDate& date) const { return Calendar().Day(date); }
    // The changes for single dates as the window goes by them: those of the followed
    // publication, with the user's own (beside the data file) over them lesson by lesson,
    // so that a user who follows a school's timetable still notes changes of their own.
    // Throws EIniReadError when a changes file exists but cannot be read.
    TDayChangeMap DayChanges() const;
};
