/*
 * Moves the timetable record between disk and memory and reads or changes single slots in it. A
 * read goes from PeekTimetable through RecordFromBytes, so the caller's table is touched only once
 * a whole record has arrived. A write hands the struct's raw bytes to SafeReplaceFile and turns an
 * EFileError into an EInOutError.
 */
#include "timetable.hpp"

#include "safe_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Any letter but 'A' selects week B, so callers must pass one of the two.
TWeekPlan& Week(TTimetable& table, char week) { return table.Weeks[week == 'A' ? 0 : 1]; }
const TWeekPlan& Week(const TTimetable& table, char week) { return table.Weeks[week == 'A' ? 0 : 1]; }

} // namespace

std::optional<std::string> PeekTimetable(const std::string& path) {
    // Read and write access, as the older program opened it: a file that cannot be
    // written counts as one that cannot be opened, so edit mode starts to make a new one.
    // So does anything but a regular file; O_NONBLOCK keeps a FIFO from hanging the open.
    if (path.empty()) return std::nullopt;
    TFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // Room for one record and no more: what a longer file holds past 1680 bytes is not read.
    std::string bytes(sizeof(TTimetable), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EInOutError(TText::CannotRead, {path, std::strerror(errno)});
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (!fd.Close()) throw EInOutError(TText::CannotRead, {path, std::strerror(errno)});
    // A 1000-byte file leaves a string of 1000 bytes, which RecordFromBytes refuses; without the
    // cut, the zeros behind them would pass for empty lessons.
    bytes.resize(got);
    return bytes;
}

bool RecordFromBytes(const std::string& bytes, TTimetable& table) {
    if (bytes.size() < sizeof table) return false;
    std::memcpy(&table, bytes.data(), sizeof table);
    return true;
}

TReadResult ReadTimetable(const std::string& path, TTimetable& table) {
    const std::optional<std::string> bytes = PeekTimetable(path);
    if (!bytes) return TReadResult::OpenFailed;
    if (!RecordFromBytes(*bytes, table)) throw EInOutError(TText::ShortDataFile, {path});
    return TReadResult::Ok;
}

void WriteTimetable(const std::string& path, const TTimetable& table) {
    if (path.empty()) throw EInOutError(TText::NoDataFileName, {});
    try {
        SafeReplaceFile(path, std::string_view(reinterpret_cast<const char*>(&table), sizeof table));
    } catch (const EFileError& e) {
        const TWording told = SaveFailure(e, path);
        throw EInOutError(told.Text, told.Args);
    }
}

std::string GetLesson(const TTimetable& table, char week, int day, int lesson) {
    const TLessonText& slot = Week(table, week).Days[day].Lessons[lesson];
    // A stored length of 200 gives 20 characters instead of running on into the next slot.
    return std::string(slot.Chars, std::min<std::size_t>(slot.Length, MaxLessonLength));
}

void SetLesson(TTimetable& table, char week, int day, int lesson, const std::string& text) {
    TLessonText& slot = Week(table, week).Days[day].Lessons[lesson];
    // A text of 25 bytes is cut to 20; Windows-1250 has one byte for each character, so none is
    // split.
    std::size_t n = std::min(text.size(), MaxLessonLength);
    std::memcpy(slot.Chars, text.data(), n);
    slot.Length = static_cast<std::uint8_t>(n);
}

bool IsWeekEmpty(const TTimetable& table, char week) {
    const TWeekPlan& w = Week(table, week);
    // Only the lengths of lessons 1 to 7 count: a week with something in slot 8 alone is still
    // empty.
    for (const TDayPlan& day : w.Days)
        for (int r = 0; r < LessonsPerDay; ++r)
            if (day.Lessons[r].Length != 0) return false;
    return true;
}

void CopyWeek(TTimetable& table, char from, char to) { Week(table, to) = Week(table, from); }
