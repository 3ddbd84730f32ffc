// Any bytes as the lessons, times and range of a calendar export, and as one content line
// to fold: the file is made, every line holds at most 75 octets and ends with CRLF,
// unfolding gives back what was folded, and the range never passes its cap.
#include "calendar_export.hpp"
#include "fuzz_util.hpp"

#include <string_view>

namespace {

// Takes the next byte, or 0 when none is left.
struct TInput {
    std::string_view Rest;
    unsigned char Byte() {
        if (Rest.empty()) return 0;
        const auto b = static_cast<unsigned char>(Rest.front());
        Rest.remove_prefix(1);
        return b;
    }
    std::string Text() {
        const std::size_t n = std::min<std::size_t>(Byte() % 64, Rest.size());
        std::string text(Rest.substr(0, n));
        Rest.remove_prefix(n);
        return text;
    }
};

std::string Unfolded(std::string_view folded) {
    std::string line;
    for (std::size_t at = 0; at < folded.size();) {
        const std::size_t end = folded.find("\r\n", at);
        FUZZ_CHECK(end != std::string_view::npos);
        line.append(folded.substr(at, end - at));
        at = end + 2;
        if (at < folded.size()) {
            FUZZ_CHECK(folded[at] == ' ');
            ++at;
        }
    }
    return line;
}

void CheckLines(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        FUZZ_CHECK(end != std::string_view::npos);
        FUZZ_CHECK(end - at <= 75);
        at = end + 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string folded = FoldLine(bytes);
    CheckLines(folded);
    std::string line(bytes); // a line break in a value becomes a space
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    FUZZ_CHECK(Unfolded(folded) == line);

    TInput in{bytes};
    TCalendarExport request;
    request.From = {2000 + in.Byte() % 50, 1 + in.Byte() % 12, 1 + in.Byte() % 28};
    // Up to the year 9999: the cap, not the request, bounds the work.
    request.To = {request.From.Year + in.Byte() * 40, 1 + in.Byte() % 12, 1 + in.Byte() % 28};
    if (request.To.Year > 9999) request.To.Year = 9999;
    TWeekRule rule;
    rule.MondayWeeks = in.Byte() & 1;
    rule.EvenWeekIsB = in.Byte() & 1;
    request.Calendar = TSchoolCalendar(rule);
    int previousEnd = 0;
    for (auto& span : request.Times) {
        const int start = previousEnd + in.Byte() % 60, end = start + 1 + in.Byte() % 60;
        if (end < 24 * 60 && in.Byte() % 4 != 0) span = TLessonSpan{start, end};
        previousEnd = end;
    }
    for (auto& week : request.Lessons)
        for (auto& day : week)
            for (auto& lesson : day) lesson = in.Text();
    request.Title = in.Text();
    request.WeekWord = in.Text();
    const TCalendarFile file = CalendarFile(request);
    CheckLines(file.Text);
    FUZZ_CHECK(file.Text.starts_with("BEGIN:VCALENDAR\r\n"));
    FUZZ_CHECK(file.Text.ends_with("END:VCALENDAR\r\n"));
    std::size_t events = 0;
    for (std::size_t at = 0; (at = file.Text.find("\r\nBEGIN:VEVENT\r\n", at)) != std::string::npos; ++at) ++events;
    FUZZ_CHECK(events == static_cast<std::size_t>(file.Events));
    FUZZ_CHECK(file.Events + file.Untimed <= MaxExportDays * LessonsPerDay);
    return 0;
}
