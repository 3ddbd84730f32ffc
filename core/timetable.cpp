#include "timetable.hpp"

#include "safe_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

TTimetable StoredTable{};
TTimetable WorkTable{};

namespace {

TWeekPlan& Week(TTimetable& table, char week) { return table.Weeks[week == 'A' ? 0 : 1]; }
const TWeekPlan& Week(const TTimetable& table, char week) { return table.Weeks[week == 'A' ? 0 : 1]; }

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

TReadResult ReadTimetable(const std::string& path) {
    // Read and write access, as the older program opened it: a file that cannot be
    // written counts as one that cannot be opened, so edit mode starts to make a new one.
    std::FILE* raw = path.empty() ? nullptr : std::fopen(path.c_str(), "r+b");
    if (!raw) return TReadResult::OpenFailed;
    std::unique_ptr<std::FILE, TFileCloser> file(raw);

    TTimetable buffer;
    std::size_t got = std::fread(&buffer, 1, sizeof buffer, file.get());
    if (got != sizeof buffer) {
        if (std::ferror(file.get())) throw EInOutError(std::string(std::strerror(errno)) + ": " + path);
        throw EInOutError("Read beyond end of file");
    }
    if (std::fclose(file.release()) != 0)
        throw EInOutError(std::string(std::strerror(errno)) + ": " + path);
    StoredTable = buffer;
    return TReadResult::Ok;
}

void WriteTimetable(const std::string& path, const TTimetable& table) {
    try {
        SafeReplaceFile(path, std::string_view(reinterpret_cast<const char*>(&table), sizeof table));
    } catch (const ESafeWriteError& e) {
        throw EInOutError(e.what());
    }
}

std::string GetLesson(const TTimetable& table, char week, int day, int lesson) {
    const TLessonText& slot = Week(table, week).Days[day].Lessons[lesson];
    return std::string(slot.Chars, std::min<std::size_t>(slot.Length, MaxLessonLength));
}

void SetLesson(TTimetable& table, char week, int day, int lesson, const std::string& text) {
    TLessonText& slot = Week(table, week).Days[day].Lessons[lesson];
    std::size_t n = std::min(text.size(), MaxLessonLength);
    std::memcpy(slot.Chars, text.data(), n);
    slot.Length = static_cast<std::uint8_t>(n);
}

bool IsWeekEmpty(char week) {
    const TWeekPlan& w = Week(WorkTable, week);
    for (const TDayPlan& day : w.Days)
        for (int r = 0; r < LessonsPerDay; ++r)
            if (day.Lessons[r].Length != 0) return false;
    return true;
}

void CopyWeek(char from, char to) { Week(WorkTable, to) = Week(WorkTable, from); }
