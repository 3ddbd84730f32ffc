/*
 * Gathers what one refresh shows into a TRefresh while filling the caller's document. Settings and
 * language come first, since the texts depend on them; the title comes last because it joins those
 * texts with the day. Failures to read the timetable or the school year are caught and kept in the
 * result, so one bad file does not stop the other from being read.
 */
#include "refresh.hpp"

#include "path_names.hpp"
#include "program_paths.hpp"
#include "publication.hpp"

#include <unistd.h>

namespace {

// The leading space parts it from the week word it follows in the title.
const char* const AuthorshipNotice = " (c) Pelvanto";

} // namespace

TWindowTexts TWindowTexts::Read() {
    // An id absent from this list stays empty in Texts, so a caption newly shown must be added
    // here; day names come from the loop below.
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
    // One missing caption replaces both, so a translated text is never paired with a built-in one.
    if (!edit.empty() && !editing.empty() && edit != editing) return false;
    edit = BuiltInText(TText::EditCaption);
    editing = BuiltInText(TText::EditingCaption);
    return true;
}

std::string TitleStart(const std::string& programTitle) { return programTitle + " - "; }

std::string WindowTitle(const TWindowTexts& texts, const TDayInfo& day) {
    // A break names itself instead of the day: there is nothing of the day to show.
    const std::string& dayName = day.BreakName.empty() ? texts[DayName(day.Weekday)] : day.BreakName;
    return TitleStart(texts[TText::ProgramTitle]) + dayName + " - " + texts[day.ParityWord] + "/" + day.Letter + " " +
           texts[TText::WeekWord] + AuthorshipNotice;
}

TRefresh PrepareRefresh(TDocument& document, const TDate& date,
                        const std::function<void(const TSettings&)>& settingsRead, const std::string& followedSet) {
    TRefresh r;
    r.Date = date;
    document.Settings = LoadSettings();
    const std::string& dataFile = document.DataFile();
    CurrentLanguage = document.Settings.Language;
    if (settingsRead) settingsRead(document.Settings);
    document.OwnTimes = LoadLessonTimes();
    LangFileName = ProgramPaths().LanguageFile;
    r.Language = ResolveLanguage();
    // At this point the document has new settings and lesson times but still its earlier timetable
    // and year. Timetable keeps its default OpenFailed, so Language must be checked first.
    if (r.Language != TLanguageResult::Resolved) return r;
    r.Texts = TWindowTexts::Read();
    r.OwnEditCaptions = r.Texts.OwnEditCaptions();
    document.FollowedSet = followedSet;
    // Without a set the times are reset, so those of a set followed earlier do not linger.
    document.FollowedTimes = followedSet.empty() ? TLessonTimes{} : PublishedLessonTimes(followedSet);
    const std::string timetable = followedSet.empty() ? dataFile : JoinPath(followedSet, PublishedTimetable);
    std::string yearFile = SchoolYearPath(dataFile);
    // A publication without a year file leaves the year beside the user's own data file in use,
    // even though the timetable comes from the set.
    if (!followedSet.empty() && ::access(JoinPath(followedSet, PublishedYear).c_str(), F_OK) == 0)
        yearFile = JoinPath(followedSet, PublishedYear);
    try {
        r.Timetable = ReadTimetable(timetable, document.Stored) == TReadResult::Ok ? TTimetableOutcome::Read
                                                                                    : TTimetableOutcome::OpenFailed;
    } catch (const EInOutError& e) {
        r.Timetable = TTimetableOutcome::ReadFailed;
        r.Error = e;
    }
    // Cleared before reading, so a failed read leaves no year instead of the previous refresh's.
    document.Year.reset();
    try {
        TSchoolYearRead year = ReadSchoolYear(yearFile);
        document.Year = std::move(year.Year);
        r.YearProblems = std::move(year.Problems);
    } catch (const EIniReadError& e) {
        r.YearError = e;
    }
    r.Day = document.Day(date);
    r.Title = WindowTitle(r.Texts, r.Day);
    return r;
}
