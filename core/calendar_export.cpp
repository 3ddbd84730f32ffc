#include "calendar_export.hpp"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

TDate NextDay(const TDate& date) {
    if (date.Day < MonthLength(date.Year, date.Month)) return {date.Year, date.Month, date.Day + 1};
    if (date.Month < 12) return {date.Year, date.Month + 1, 1};
    return {date.Year + 1, 1, 1};
}

bool Before(const TDate& a, const TDate& b) {
    return std::tie(a.Year, a.Month, a.Day) < std::tie(b.Year, b.Month, b.Day);
}

std::string DigitsOf(const TDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.Year % 10000, date.Month % 100, date.Day % 100);
    return text;
}

std::string LocalTime(const TDate& date, int minutes) {
    const std::string clock = FormatClockTime(minutes);
    return DigitsOf(date) + "T" + clock.substr(0, 2) + clock.substr(3, 2) + "00";
}

std::string UtcStamp(std::time_t stamp) {
    std::tm utc{};
    gmtime_r(&stamp, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

TDate LastExportDay(const TDate& from) {
    TDate last = from;
    for (int day = 1; day < MaxExportDays; ++day) last = NextDay(last);
    return last;
}

TDate DefaultExportEnd(const TDate& today) {
    if (Before(today, {today.Year, 1, 31})) return {today.Year, 1, 31};
    if (Before(today, {today.Year, 6, 15})) return {today.Year, 6, 15};
    return {today.Year + 1, 1, 31};
}

std::string EscapeText(std::string_view text) {
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ';' || c == ',') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            escaped += "\\n";
        } else if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
            escaped += ' ';
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string FoldLine(std::string_view line) {
    constexpr std::size_t MaxOctets = 75;
    std::string folded;
    std::size_t room = MaxOctets; // the first line has no leading space
    while (line.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && IsContinuationByte(line[cut])) --cut;
        if (cut == 0) cut = room; // no character starts in reach: not UTF-8, cut by octets
        folded.append(line.substr(0, cut)).append("\r\n ");
        line.remove_prefix(cut);
        room = MaxOctets - 1;
    }
    return folded.append(line).append("\r\n");
}

TCalendarFile CalendarFile(const TCalendarExport& request) {
    TCalendarFile file;
    std::string& text = file.Text;
    auto line = [&text](const std::string& contentLine) { text += FoldLine(contentLine); };
    line("BEGIN:VCALENDAR");
    line("VERSION:2.0");
    line("PRODID:-//Pelvanto//Pelvanto timetable//HU");
    line("CALSCALE:GREGORIAN");
    const std::string stamp = UtcStamp(request.Stamp);
    const TDate last = std::min(request.To, LastExportDay(request.From),
                                [](const TDate& a, const TDate& b) { return Before(a, b); });
    for (TDate date = request.From; !Before(last, date); date = NextDay(date)) {
        const TWeekOfDate week = WeekOfDate(date, request.Rule);
        if (week.Weekday > DaysPerWeek) continue;
        const auto& day = request.Lessons[week.Letter == 'A' ? 0 : 1][static_cast<std::size_t>(week.Weekday - 1)];
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
            const std::string& summary = day[static_cast<std::size_t>(lesson)];
            const std::optional<TLessonSpan>& span = request.Times[static_cast<std::size_t>(lesson)];
            if (summary.empty()) continue;
            if (!span) {
                ++file.Untimed;
                continue;
            }
            ++file.Events;
            line("BEGIN:VEVENT");
            // The same lesson of the same day keeps its UID, so a new export updates it.
            line("UID:" + DigitsOf(date) + "-" + std::to_string(lesson + 1) + "@pelvanto");
            line("DTSTAMP:" + stamp);
            line("DTSTART:" + LocalTime(date, span->Start));
            line("DTEND:" + LocalTime(date, span->End));
            line("SUMMARY:" + EscapeText(summary));
            line("DESCRIPTION:" + EscapeText(request.Title + " - " + week.Letter + " " + request.WeekWord));
            line("END:VEVENT");
        }
    }
    line("END:VCALENDAR");
    return file;
}
