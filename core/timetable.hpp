// The timetable record: two weeks of five days of eight 21-byte lesson slots,
// exactly as the 1680-byte data file holds it. Slot 8 of each day and the bytes
// past a slot's length are never looked at, and travel with the record unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "texts.hpp"

struct TLessonText {
    std::uint8_t Length; // 0..20; a larger value is read as 20
    char Chars[20];      // Windows-1250 bytes, no terminator
};

struct TDayPlan {
    TLessonText Lessons[8]; // lessons 1..7, then a slot that is carried along unseen
};

struct TWeekPlan {
    TDayPlan Days[5]; // Monday .. Friday
};

struct TTimetable {
    TWeekPlan Weeks[2]; // week A, week B
};

static_assert(sizeof(TLessonText) == 21);
static_assert(sizeof(TDayPlan) == 168);
static_assert(sizeof(TWeekPlan) == 840);
static_assert(sizeof(TTimetable) == 1680);
static_assert(offsetof(TTimetable, Weeks[1]) == 840);
static_assert(offsetof(TWeekPlan, Days[1]) == 168);
static_assert(offsetof(TDayPlan, Lessons[1]) == 21);
static_assert(offsetof(TLessonText, Chars) == 1);

constexpr int DaysPerWeek = 5;
constexpr int LessonsPerDay = 7;
constexpr std::size_t MaxLessonLength = 20;

// Data-file input/output failure.
class EInOutError : public EWordedError {
public:
    using EWordedError::EWordedError;
};

enum class TReadResult { Ok, OpenFailed };

// Reads one record into table. A file that cannot be opened for reading and writing
// gives OpenFailed; a short file throws EInOutError(ShortDataFile). The table changes
// only when a whole record was read.
TReadResult ReadTimetable(const std::string& path, TTimetable& table);
// The data file's first 1680 bytes (fewer when it is shorter), opened and read as
// ReadTimetable does; nullopt when ReadTimetable could not open it. Nothing in memory
// changes, so an edit can compare what it began from with what lies on disk at its save.
std::optional<std::string> PeekTimetable(const std::string& path);
// The record the bytes hold; false, and the table unchanged, when they are too few.
bool RecordFromBytes(const std::string& bytes, TTimetable& table);
// Throws EInOutError on failure; the previous file then stays as it was.
void WriteTimetable(const std::string& path, const TTimetable& table);

// Weeks are named 'A' and 'B'; days 0 (Monday) .. 4, lessons 0 .. 6.
std::string GetLesson(const TTimetable& table, char week, int day, int lesson);
// Keeps the first 20 bytes of the text; the slot's other bytes stay as they were.
void SetLesson(TTimetable& table, char week, int day, int lesson, const std::string& text);

inline char OtherWeek(char week) { return week == 'A' ? 'B' : 'A'; }
bool IsWeekEmpty(const TTimetable& table, char week);
void CopyWeek(TTimetable& table, char from, char to); // all 840 bytes
