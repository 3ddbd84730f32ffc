// When each of the seven lessons of a school day starts and ends. The times are kept in
// the settings file, in a section of their own that the older Windows program does not
// read, and nothing changes anywhere until the user sets them.
#pragma once

#include "calendar.hpp"
#include "language.hpp"
#include "timetable.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct TLessonSpan {
    int Start = 0; // minutes since midnight
    int End = 0;   // later than Start
    bool operator==(const TLessonSpan&) const = default;
};

// Lessons 1..7 at 0..6; a lesson without a time has none.
using TLessonTimes = std::array<std::optional<TLessonSpan>, LessonsPerDay>;

extern const char* const TimesSection; // "Csengetés" in Windows-1250; keys "1" .. "7"

// "8:05" or "08:05" (hours 0..23, minutes 00..59), blanks around it allowed.
std::optional<int> ParseClockTime(std::string_view text);
std::string FormatClockTime(int minutes); // "08:05"
// "08:00-08:45": two clock times, the end later than the start.
std::optional<TLessonSpan> ParseLessonSpan(std::string_view text);
std::string FormatLessonSpan(const TLessonSpan& span); // "08:00-08:45"

// The times as typed, checked lesson by lesson from the first: a lesson has both times
// or neither, ends after it starts, and starts no earlier than the timed lesson before
// it ends.
enum class TTimesProblem { None, NotATime, EndNotAfterStart, Overlap };
struct TTypedTimes {
    std::string Start, End;
};
struct TTimesCheck {
    TTimesProblem Problem = TTimesProblem::None;
    int Lesson = -1;    // 0..6: the first lesson in the wrong
    TLessonTimes Times; // when there is no problem
};
TTimesCheck CheckTypedTimes(const std::array<TTypedTimes, LessonsPerDay>& typed);

// Minutes before each lesson that its reminder comes, "Emlékeztető" in the times
// section; 0 for none. A missing key reads as the default, in a new settings file and in
// an older one alike: reminders need lesson times, which only this program sets, so files
// of the older Windows program see nothing new, and the first start writes nothing more.
// A value that is not a whole number of minutes within range also reads as the default.
extern const char* const KeyReminderLead; // in Windows-1250
constexpr int DefaultReminderLead = 5;
constexpr int MaxReminderLead = 120;
int LoadReminderLead();
// Writes nothing when the file already holds the value.
void SaveReminderLead(int minutes);

// A value that is not a time span, or that would overlap a lesson before it, leaves its
// lesson without a time.
TLessonTimes LoadLessonTimes();
// The times of INI text read as LoadLessonTimes reads the settings file.
TLessonTimes ParseLessonTimes(std::string iniBytes);
// The times as a file of their own, the times section as the settings file has it
// (keys 1..7, an untimed lesson empty), without the reminder lead. Windows-1250, CRLF.
std::string LessonTimesFile(const TLessonTimes& times);
bool AnyTimed(const TLessonTimes& times);
// The saved values as the lesson-times dialog shows them, each split at its first '-',
// those LoadLessonTimes leaves out too: OK then names them rather than drops them.
std::array<TTypedTimes, LessonsPerDay> LoadTypedLessonTimes();
// Writes only the keys that change; an untimed lesson is an empty value.
void SaveLessonTimes(const TLessonTimes& times);

// The lesson worth marking at a time of a school day: the one going on (a lesson holds
// its start, not its end), else the next one to start that day. None on Saturday and
// Sunday, and after the day's last lesson.
enum class TLessonState { None, Now, Next };
struct TMarkedLesson {
    TLessonState State = TLessonState::None;
    int Lesson = -1; // 0..6
    bool operator==(const TMarkedLesson&) const = default;
};
TMarkedLesson MarkedLesson(const TLessonTimes& times, int isoWeekday, const TTimeOfDay& now);
