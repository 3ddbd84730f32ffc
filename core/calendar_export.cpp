/*
 * Turns the lessons in a range of dates into calendar text and keeps track of what was sent
 * before. CalendarFile compares in memory: it takes the earlier record in its request and hands
 * back the new one beside the text. SaveCalendar then stores both. WriteKeptCalendar runs the
 * whole chain for the kept file: range, identifier, earlier record, text, save. The identifier
 * must come before the record, since it names the record's section. Between runs the state lives
 * in the settings and in the export record file.
 */
#include "calendar_export.hpp"

#include "ini.hpp"
#include "program_paths.hpp"
#include "safe_file.hpp"
#include "settings.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <tuple>
#include <unistd.h>

namespace {

std::string DigitsOf(const TDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.Year % 10000, date.Month % 100, date.Day % 100);
    return text;
}

// Hours and minutes are cut from characters 0-1 and 3-4 of the clock text, so it must look like
// "08:00": 480 minutes on 12 January 2027 then gives "20270112T080000". No zone follows, which
// makes the time floating.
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

// UTF-8 marks the second and later bytes of a character with the top bits 10: "á" is C3 A1, and A1
// & C0 is 80.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

TDate LastExportDay(const TDate& from) { return AddDays(from, MaxExportDays - 1); }

// The comparisons are strict, so an end day already looks to the next end: 30 January gives 31
// January, 31 January gives 15 June, and 15 June gives 31 January of the next year.
TDate DefaultExportEnd(const TDate& today) {
    if (today < TDate{today.Year, 1, 31}) return {today.Year, 1, 31};
    if (today < TDate{today.Year, 6, 15}) return {today.Year, 6, 15};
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
            // Bytes of accented letters do not come here: as unsigned they are 80 or more, while a
            // signed char would be negative and pass for a control character.
            escaped += ' ';
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string FoldLine(std::string_view text) {
    constexpr std::size_t MaxOctets = 75;
    std::string whole(text);
    for (char& c : whole)
        if (c == '\r' || c == '\n') c = ' ';
    std::string_view line = whole;
    std::string folded;
    std::size_t room = MaxOctets; // the first line has no leading space
    while (line.size() > room) {
        // line[cut] exists, as the line is longer than room. Stepping back from it keeps
        // characters whole: with a two-byte character at octets 74 and 75, cut goes from 75 to 74
        // and both bytes open the next line.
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
    // Slots outside the range keep their earlier entries; those inside are updated below as the
    // loop meets them.
    file.Record = request.Earlier;
    std::string& text = file.Text;
    auto line = [&text](const std::string& contentLine) { text += FoldLine(contentLine); };
    line("BEGIN:VCALENDAR");
    line("VERSION:2.0");
    line("PRODID:-//Pelvanto//Pelvanto timetable//HU");
    line("CALSCALE:GREGORIAN");
    const std::string stamp = UtcStamp(request.Stamp);
    // Live and cancelled events both pass through here. Times, letter and summary come from e, so
    // a cancelled event repeats what is on record, not what the timetable says now.
    auto event = [&](const TDate& date, int lesson, const TExportedEvent& e) {
        line("BEGIN:VEVENT");
        // The timetable, the day and the lesson: the same slot keeps its UID, so a new
        // export updates it, and another timetable's slot never replaces it.
        line("UID:" + request.TimetableId + "-" + DigitsOf(date) + "-" + std::to_string(lesson + 1) + "@pelvanto");
        line("DTSTAMP:" + stamp);
        line("SEQUENCE:" + std::to_string(e.Sequence));
        if (e.Cancelled) line("STATUS:CANCELLED");
        line("DTSTART:" + LocalTime(date, e.Start));
        line("DTEND:" + LocalTime(date, e.End));
        line("SUMMARY:" + EscapeText(e.Summary));
        line("DESCRIPTION:" + EscapeText(request.Title + " - " + e.Letter + " " + request.WeekWord));
        line("END:VEVENT");
    };
    const TDate last = std::min(request.To, LastExportDay(request.From));
    const std::vector<TTeachingDate> teaching = request.Calendar.TeachingDays(request.From, last);
    // This iterator moves on only when its date matches the loop's, so the list must be in date
    // order and begin no earlier than From: an entry already passed would hold back those after
    // it.
    auto next = teaching.begin();
    for (TDate date = request.From; date <= last; date = AddDays(date, 1)) {
        const bool schoolDay = next != teaching.end() && next->Date == date;
        const TTeachingDay* lessonDay = schoolDay ? &(next++)->Day : nullptr;
        const auto changes = request.Changes.find(date);
        for (int lesson = 0; lesson < LessonsPerDay; ++lesson) {
            const std::size_t l = static_cast<std::size_t>(lesson);
            std::string summary;
            if (schoolDay) {
                summary = request.Lessons[lessonDay->Letter == 'B' ? 1 : 0][static_cast<std::size_t>(lessonDay->Weekday - 1)][l];
                // A change with an empty text takes the lesson away; if an earlier export had it,
                // the slot then ends in the cancelling branch below.
                if (changes != request.Changes.end() && changes->second[l]) summary = *changes->second[l];
            }
            const std::optional<TLessonSpan>& span = request.Times[l];
            if (!summary.empty() && !span) ++file.Untimed;
            const auto key = std::pair(DayNumber(date), lesson);
            const auto earlier = file.Record.find(key);
            if (!summary.empty() && span) {
                ++file.Events;
                TExportedEvent now{0, false, span->Start, span->End, lessonDay->Letter, summary};
                if (earlier != file.Record.end()) {
                    // With the sequences made equal, only the content is compared. A lesson on
                    // record with sequence 3 keeps 3 if nothing differs and gets 4 if it now
                    // starts at 490, not 480. A cancelled lesson that is back differs in
                    // Cancelled, so its number rises too.
                    TExportedEvent same = now;
                    same.Sequence = earlier->second.Sequence;
                    now.Sequence = earlier->second == same ? same.Sequence : earlier->second.Sequence + 1;
                }
                event(date, lesson, now);
                file.Record[key] = now;
            } else if (earlier != file.Record.end()) {
                // The calendar holds an event of an earlier export here: it is cancelled.
                TExportedEvent& gone = earlier->second;
                // Only the step to cancelled raises the sequence; later exports repeat the event
                // with the same number. gone refers into file.Record, so the new state is recorded
                // as well.
                if (!gone.Cancelled) {
                    gone.Cancelled = true;
                    ++gone.Sequence;
                }
                ++file.Cancelled;
                event(date, lesson, gone);
            }
        }
    }
    line("END:VCALENDAR");
    return file;
}

const char* const KeyTimetableId = "Azonos\xEDt\xF3";
const char* const KeyKeptCalendarOn = "Napt\xE1r friss\xEDt\xE9se";
const char* const KeyKeptCalendarFile = "Napt\xE1rf\xE1jl";

namespace {

bool IsTimetableId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string RandomId() {
    unsigned char bytes[16];
    TFd fd(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) throw EFileError(std::strerror(errno), "/dev/urandom");
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::read(fd.Get(), bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR) continue;
        // An end of file sets no errno, so EIO is reported for it; going on instead would repeat
        // the loop without end.
        if (n <= 0) throw EFileError(std::strerror(n < 0 ? errno : EIO), "/dev/urandom");
        got += static_cast<std::size_t>(n);
    }
    std::string id;
    for (unsigned char b : bytes) {
        id += "0123456789abcdef"[b >> 4];
        id += "0123456789abcdef"[b & 15];
    }
    return id;
}

// "3,0,480,525,A,Matek": sequence, cancelled, start, end, week letter, summary.
std::optional<TExportedEvent> ParseRecord(const std::string& value) {
    TExportedEvent e;
    std::size_t pos = 0;
    // Reads the digits up to the next comma and moves pos past it. Nine digits at most keep
    // std::stoi within a 32-bit int; an empty field, a sign or a blank fails.
    auto number = [&](int& out, int max) {
        const std::size_t comma = value.find(',', pos);
        if (comma == std::string::npos || comma == pos || comma - pos > 9) return false;
        const std::string digits = value.substr(pos, comma - pos);
        if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(digits);
        pos = comma + 1;
        return out <= max;
    };
    int cancelled = 0;
    // Each call starts where the one before stopped, so their order is the order of the fields.
    // The length test must come before value[pos] and value[pos + 1] are read.
    if (!number(e.Sequence, 1000000) || !number(cancelled, 1) || !number(e.Start, 24 * 60) ||
        !number(e.End, 24 * 60) || pos + 1 >= value.size() || (value[pos] != 'A' && value[pos] != 'B') ||
        value[pos + 1] != ',')
        return std::nullopt;
    e.Cancelled = cancelled != 0;
    e.Letter = value[pos];
    // The summary is the rest of the value, so its commas need no escaping: "3,0,480,525,A,Matek,
    // 2" gives "Matek, 2".
    e.Summary = value.substr(pos + 2);
    return e;
}

std::string RecordValue(const TExportedEvent& e) {
    std::string value = std::to_string(e.Sequence) + "," + (e.Cancelled ? "1" : "0") + "," + std::to_string(e.Start) +
                        "," + std::to_string(e.End) + "," + e.Letter + "," + e.Summary;
    // Blanks at the end, or a quote at both ends, would be lost on reading.
    const bool quoted = value.back() == ' ' || value.back() == '\t' || value.back() == '"' || value.back() == '\'';
    return quoted ? "\"" + value + "\"" : value;
}

// "20270112-3" gives day number 20830 and lesson 2, counted from 0. ParseIsoDate turns down a day
// the month lacks, such as 20270230.
std::optional<std::pair<long, int>> ParseRecordKey(const std::string& key) {
    if (key.size() != 10 || key[8] != '-' || key[9] < '1' || key[9] > '0' + LessonsPerDay) return std::nullopt;
    const std::optional<TDate> date =
        ParseIsoDate(key.substr(0, 4) + "-" + key.substr(4, 2) + "-" + key.substr(6, 2));
    if (!date) return std::nullopt;
    return std::pair(DayNumber(*date), key[9] - '1');
}

} // namespace

// A damaged identifier counts as none: a new one takes its place, and events recorded under the
// old one are no longer matched.
std::string TimetableId() {
    TIniFile ini(SettingsFileName());
    std::string id = ini.ReadString(SettingsSection, KeyTimetableId, "");
    if (IsTimetableId(id)) return id;
    id = RandomId();
    ini.WriteString(SettingsSection, KeyTimetableId, id);
    return id;
}

std::string ExportRecordFile() { return JoinPath(SettingsDir(), "naptar.ini"); }

TExportRecord ReadExportRecord(const std::string& file, const std::string& timetableId) {
    const TIniFile ini(file);
    TExportRecord record;
    for (const std::string& key : ini.ReadSection(timetableId)) {
        const auto slot = ParseRecordKey(key);
        if (!slot) continue;
        if (const auto e = ParseRecord(ini.ReadString(timetableId, key, ""))) record.emplace(*slot, *e);
    }
    return record;
}

// The whole text is built anew from what could be read, so sections not named by an identifier and
// lines that do not parse are dropped. The other timetables must be read before the write.
void SaveExportRecord(const std::string& file, const std::string& timetableId, const TExportRecord& record,
                      const TDate& today) {
    const long oldest = DayNumber(today) - 31;
    std::map<std::string, TExportRecord> sections;
    TIniFile ini(file);
    for (const std::string& section : ini.ReadSectionNames())
        if (section != timetableId && IsTimetableId(section) && !sections.contains(section))
            sections[section] = ReadExportRecord(file, section);
    sections[timetableId] = record;
    std::string text;
    for (const auto& [id, events] : sections) {
        std::string lines;
        for (const auto& [slot, e] : events) {
            if (slot.first < oldest) continue;
            const std::string date = FormatIsoDate(DateOfDayNumber(slot.first));
            lines += date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + "-" + std::to_string(slot.second + 1) +
                     "=" + RecordValue(e) + "\r\n";
        }
        if (!lines.empty()) text += "[" + id + "]\r\n" + lines;
    }
    ini.WriteWhole(text);
}

void SaveCalendar(const std::string& path, const TCalendarFile& file, const std::string& timetableId,
                  const TDate& today) {
    SafeReplaceFile(path, file.Text);
    // In the other order, a failed calendar save would leave a record of events no file held, and
    // the next export would take them as sent.
    SaveExportRecord(ExportRecordFile(), timetableId, file.Record, today);
}

TDate ExportStart(const TDate& today, const TSchoolCalendar& calendar, bool wholeWeek) {
    return wholeWeek ? calendar.Day(today).ShownMonday : today;
}

TKeptCalendar LoadKeptCalendar() {
    const TIniFile ini(SettingsFileName());
    TKeptCalendar kept;
    kept.File = ini.ReadString(SettingsSection, KeyKeptCalendarFile, "");
    // A stored switch without a path reads as off, so On implies that there is a file to write.
    kept.On = !kept.File.empty() && ini.ReadBool(SettingsSection, KeyKeptCalendarOn, false);
    return kept;
}

void SaveKeptCalendar(const TKeptCalendar& kept) {
    TIniFile ini(SettingsFileName());
    ini.WriteString(SettingsSection, KeyKeptCalendarFile, kept.File);
    ini.WriteBool(SettingsSection, KeyKeptCalendarOn, kept.On);
}

std::pair<TDate, TDate> KeptCalendarRange(const TDate& today, const TSchoolCalendar& calendar) {
    // The second call starts on the day after the first end: on 12 January 2027 the first gives 31
    // January, and from 1 February the second gives 15 June 2027.
    TDate last = DefaultExportEnd(AddDays(DefaultExportEnd(today), 1));
    if (const TSchoolYear* year = calendar.Year()) last = std::max(last, year->LastDay);
    return {AddDays(today, -DayChangeKeptDays), last};
}

TCalendarFile WriteKeptCalendar(const std::string& path, TCalendarExport request, const TDate& today) {
    std::tie(request.From, request.To) = KeptCalendarRange(today, request.Calendar);
    request.TimetableId = TimetableId();
    request.Earlier = ReadExportRecord(ExportRecordFile(), request.TimetableId);
    TCalendarFile file = CalendarFile(request);
    SaveCalendar(path, file, request.TimetableId, today);
    return file;
}
