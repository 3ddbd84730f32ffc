// Any bytes as a data file: either the short-file error, or a record whose every
// lesson text has at most 20 characters.
#include "fuzz_util.hpp"
#include "timetable.hpp"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchDir() + "/fuzz.dat";
    PutFile(path, std::string(reinterpret_cast<const char*>(data), size));
    TTimetable table{};
    try {
        FUZZ_CHECK(ReadTimetable(path, table) == TReadResult::Ok);
    } catch (const EInOutError& e) {
        FUZZ_CHECK(size < sizeof(TTimetable));
        FUZZ_CHECK(e.Text == TText::ShortDataFile);
        return 0;
    }
    FUZZ_CHECK(size >= sizeof(TTimetable));
    FUZZ_CHECK(std::memcmp(&table, data, sizeof(TTimetable)) == 0);
    for (char week : {'A', 'B'})
        for (int d = 0; d < DaysPerWeek; ++d)
            for (int r = 0; r < LessonsPerDay; ++r)
                FUZZ_CHECK(GetLesson(table, week, d, r).size() <= MaxLessonLength);
    return 0;
}
