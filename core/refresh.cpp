#include "refresh.hpp"

#include "path_names.hpp"
#include "program_paths.hpp"
#include "publication.hpp"

#include <unistd.h>

namespace {

const char* const AuthorshipNotice = " (c) Pelvanto";

} // namespace

TWindowTexts TWindowTexts::Read() {
    static constexpr TText Shown[] = {
        TText::ExitCaption, TText::ProgramTitle,      TText::EditCaption,  TText::EditingCaption,  TText::ParityBoxCaption, TText::EvenWeek,
        TText::OddWeek,     TText::WeekButtonViewing, TText::WeekWord,     TText::PrintCaption,     TText::PdfCaption,
        TText::QtLocale,    TText::MondayWeeksItem,   TText::TimesCaption, TText::CalendarCaption};
    TWindowTexts texts;
    for (int day = 1; day <= 7; ++day) texts.Texts[static_cast<std::size_t>(DayName(day))] = LangText(DayName(day));
    for (TText id : Shown) texts.Texts[static_cast<std::size_t>(id)] = LangText(id);
    return texts;
}

bool TWindowTexts::OwnEditCaptions() {
    std::string& edit = Texts[static_cast<std::size_t>(TText::EditCaption)];
    std::string& editing = Texts[static_cast<std::size_t>(TText::EditingCaption)];
    if (!edit.empty() && !editing.empty() && edit != editing) return false;
    edit = BuiltInText(TText::EditCaption);
    editing = BuiltInText(TText::EditingCaption);
    return true;
}

TWeekRule WeekRuleInUse() { return {EvenWeekIsB, MondayWeeks}; }

namespace {

std::optional<TSchoolYear> YearInUse;
std::string SetInUse;

} // namespace

const TSchoolYear* SchoolYearInUse() { return YearInUse ? &*YearInUse : nullptr; }

TSchoolCalendar CalendarInUse() { return TSchoolCalendar(WeekRuleInUse(), YearInUse); }

TDayInfo DayInUse(const TDate& date) { return CalendarInUse().Day(date); }

const std::string& FollowedSetInUse() { return SetInUse; }

TDayChangeMap DayChangesInUse() {
    TDayChangeMap days;
    if (!SetInUse.empty()) days = ReadDayChanges(JoinPath(SetInUse, PublishedChanges)).Days;
    for (const auto& [date, own] : ReadDayChanges(DayChangesFile(DataFileName)).Days) {
        TDayChange& day = days[date];
        for (std::size_t lesson = 0; lesson < own.size(); ++lesson)
            if (own[lesson]) day[lesson] = own[lesson];
    }
    return days;
}

std::string TitleStart(const std::string& programTitle) { return programTitle + " - "; }

std::string WindowTitle(const TWindowTexts& texts, const TDayInfo& day) {
    // A break names itself instead of the day: there is nothing of the day to show.
    const std::string& dayName = day.BreakName.empty() ? texts[DayName(day.Weekday)] : day.BreakName;
    return TitleStart(texts[TText::ProgramTitle]) + dayName + " - " + texts[day.ParityWord] + "/" + day.Letter + " " +
           texts[TText::WeekWord] + AuthorshipNotice;
}

TRefresh PrepareRefresh(const TDate& date, const std::function<void(const TSettings&)>& settingsRead,
                        const std::string& followedSet) {
    TRefresh r;
    r.Date = date;
    r.Settings = LoadSettings();
    DataFileName = r.Settings.DataFileName;
    EvenWeekIsB = r.Settings.EvenWeekIsB;
    MondayWeeks = r.Settings.MondayWeeks;
    CurrentLanguage = r.Settings.Language;
    if (settingsRead) settingsRead(r.Settings);
    r.LessonTimes = LoadLessonTimes();
    LangFileName = ProgramPaths().LanguageFile;
    r.Language = ResolveLanguage();
    if (r.Language != TLanguageResult::Resolved) return r;
    r.Texts = TWindowTexts::Read();
    r.OwnEditCaptions = r.Texts.OwnEditCaptions();
    SetInUse = followedSet;
    const std::string timetable = followedSet.empty() ? DataFileName : JoinPath(followedSet, PublishedTimetable);
    std::string yearFile = SchoolYearPath(DataFileName);
    if (!followedSet.empty() && ::access(JoinPath(followedSet, PublishedYear).c_str(), F_OK) == 0)
        yearFile = JoinPath(followedSet, PublishedYear);
    try {
        r.Timetable =
            ReadTimetable(timetable) == TReadResult::Ok ? TTimetableOutcome::Read : TTimetableOutcome::OpenFailed;
    } catch (const EInOutError& e) {
        r.Timetable = TTimetableOutcome::ReadFailed;
        r.Error = e;
    }
    try {
        TSchoolYearRead year = ReadSchoolYear(yearFile);
        r.SchoolYear = std::move(year.Year);
        r.YearProblems = std::move(year.Problems);
    } catch (const EIniReadError& e) {
        r.YearError = e;
    }
    YearInUse = r.SchoolYear;
    r.Day = DayInUse(date);
    r.Title = WindowTitle(r.Texts, r.Day);
    return r;
}
