#include "test_common.hpp"

#include "program_paths.hpp"
#include "settings.hpp"
#include "timetable.hpp"

int SlotOffset(char week, int day, int lesson) { return (week == 'A' ? 0 : 840) + day * 168 + lesson * 21; }

void ResetProgramState(const std::string& dir, TClock clock) {
    StoredTable = {};
    WorkTable = {};
    DataFileName.clear();
    EvenWeekIsB = true;
    LangFileName.clear();
    CurrentLanguage = "Default";
    SetClock(std::move(clock));
    SetTimeClock({});
    SetProgramPaths(PathsBeside(dir));
}
