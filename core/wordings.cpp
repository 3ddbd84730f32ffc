#include "wordings.hpp"

namespace {

// Built-in wordings (Windows-1250): of the texts added after the first language files,
// and of the close question, which must be asked even when the language file is gone.
struct TBuiltIn {
    TText Id;
    const char* Hungarian;
    const char* English;
};
constexpr TBuiltIn BuiltInTexts[] = {
    {TText::EditingCaption, "Szerkeszt\xE9s v\xE9ge", "Finish editing"},
    {TText::EditCaption, "Szerkeszt\xE9s", "Edit"},
    {TText::CloseQuestion,
     "Szerkeszt\xE9s k\xF6zben l\xE9psz ki. A nem mentett v\xE1ltoz\xE1sok elvesznek. Kil\xE9psz?",
     "You are still editing. Unsaved changes will be lost. Exit anyway?"},
    {TText::PrintCaption, "Nyomtat\xE1s...", "Print..."},
    {TText::PdfCaption, "Ment\xE9s PDF-be...", "Save as PDF..."},
    {TText::MondayWeeksItem,
     "A h\xE9t h\xE9tf\xF5n kezd\xF5"
     "dik",
     "Weeks begin on Monday"},
    {TText::OverwriteQuestion,
     "Az \xF3rarendf\xE1jlt egy m\xE1sik program megv\xE1ltoztatta, mi\xF3ta szerkeszteni kezdt\xE9l. Fel\xFCl\xEDrod?",
     "Another program has changed the timetable file since you began editing. Overwrite it?"},
    {TText::RestoreQuestion,
     "Egy f\xE9lbeszakadt szerkeszt\xE9s nem mentett v\xE1ltoz\xE1sai megmaradtak. Vissza\xE1ll\xEDtod \xF5ket? A Nem "
     "t\xF6rli \xF5ket.",
     "Unsaved changes of an interrupted edit were kept. Restore them? No deletes them."},
    {TText::InformationTitle,
     "Inform\xE1"
     "ci\xF3",
     "Information"},
    {TText::ConfirmTitle, "Meger\xF5s\xEDt\xE9s", "Confirm"},
    {TText::ErrorTitle, "Hiba", "Error"},
    {TText::NoDataFileName, "Nincs hov\xE1 menteni az \xF3rarendet: a DBFN be\xE1ll\xEDt\xE1s \xFCres",
     "No timetable file to save to: the setting DBFN is empty"},
    {TText::CannotSave, "Nem siker\xFClt menteni: %1 (%2)", "Cannot save %1: %2"},
    {TText::CannotRead, "Nem siker\xFClt beolvasni: %1 (%2)", "Cannot read %1: %2"},
    {TText::NoPrinter, "Nincs be\xE1ll\xEDtott nyomtat\xF3. Haszn\xE1ld helyette ezt: \"%1\".",
     "No printer is set up. Use \"%1\" instead."},
    {TText::CannotPrint, "Nem siker\xFClt nyomtatni: %1", "Cannot print to %1"},
    {TText::PasteReport,
     "Beilleszt\xE9s: %1 sz\xF6veg 20 karakterre r\xF6vid\xFClt, %2 sz\xF6veg kimaradt, mert nem f\xE9rt el az "
     "\xF3rarendben.",
     "Paste: %1 text(s) cut to 20 characters, %2 text(s) left out because they did not fit in the timetable."},
    {TText::GridKeys,
     "Tab: a k\xF6vetkez\xF5 cella, Ctrl+Tab: kil\xE9p\xE9s a t\xE1"
     "bl\xE1zatb\xF3l. Ctrl+C vagy Ctrl+Insert: a kijel\xF6lt cell\xE1k m\xE1sol\xE1sa. Szerkeszt\xE9skor Ctrl+V vagy "
     "Shift+Insert: beilleszt\xE9s, Delete: a kijel\xF6lt cell\xE1k t\xF6rl\xE9se, Ctrl+X: kiv\xE1g\xE1s, Ctrl+Z: "
     "visszavon\xE1s, Ctrl+Shift+Z vagy Ctrl+Y: m\xE9gis. Ctrl+Shift \xE9s egy ny\xEDl: az aktu\xE1lis cella "
     "sor\xE1nak vagy oszlop\xE1nak \xE1thelyez\xE9se.",
     "Tab moves to the next cell, Ctrl+Tab leaves the table. Ctrl+C or Ctrl+Insert copies the selected cells. In edit "
     "mode Ctrl+V or Shift+Insert pastes, Delete clears the selected cells, Ctrl+X cuts them, Ctrl+Z undoes, "
     "Ctrl+Shift+Z or Ctrl+Y redoes. Ctrl+Shift and an arrow key move the row or column of the current cell."},
    {TText::TimesCaption, "Csenget\xE9si rend...", "Lesson times..."},
    {TText::LessonStart, "%1. \xF3ra kezdete", "Start of lesson %1"},
    {TText::LessonEnd, "%1. \xF3ra v\xE9ge", "End of lesson %1"},
    {TText::TimesNotATime,
     "%1. \xF3ra: \xEDrd be a kezdet\xE9t \xE9s a v\xE9g\xE9t \xF3ra:perc alakban (p\xE9ld\xE1ul 08:00 \xE9s 08:45), "
     "vagy hagyd \xFCresen mindkett\xF5t!",
     "Lesson %1: type its start and its end as hours:minutes (for example 08:00 and 08:45), or leave both empty."},
    {TText::TimesOutOfOrder,
     "%1. \xF3ra: a v\xE9ge legyen k\xE9s\xF5"
     "bbi a kezdet\xE9n\xE9l, \xE9s ne kezd\xF5"
     "dj\xF6n az el\xF5z\xF5 \xF3ra v\xE9ge el\xF5tt!",
     "Lesson %1: it must end after it starts, and may not start before the lesson before it ends."},
    {TText::LessonNow, "Most: %1. \xF3ra, %2", "Now: lesson %1, %2"},
    {TText::LessonNext, "K\xF6vetkezik: %1. \xF3ra, %2", "Next: lesson %1, %2"},
    {TText::CalendarCaption, "Export\xE1l\xE1s napt\xE1rba...", "Export to calendar..."},
    {TText::CalendarLastDay, "Az export\xE1l\xE1s utols\xF3 napja:", "Last day to export:"},
    {TText::CalendarReport, "Napt\xE1rba ker\xFClt \xF3r\xE1k: %1. Kimaradt \xF3r\xE1k, mert nincs idej\xFCk: %2.",
     "Lessons exported: %1. Lessons left out because they have no time: %2."},
    {TText::ShortDataFile, "Nem siker\xFClt beolvasni: %1 (r\xF6videbb egy \xF3rarendn\xE9l, 1680 b\xE1jtn\xE1l)",
     "Cannot read %1: it is shorter than a timetable (1680 bytes)"},
    {TText::UnknownError, "Ismeretlen hiba", "Unknown error"},
    {TText::CopyWeekHint, "\"%1\" h\xE9t \xE1tm\xE1sol\xE1sa \"%2\" h\xE9t hely\xE9re",
     "Copy week \"%1\" over week \"%2\""},
    {TText::TodayColumn, "%1 (ma)", "%1 (today)"},
    {TText::PrintUnavailable, "A nyomtat\xE1s nem \xE9rhet\xF5 el: %1", "Printing is not available: %1"},
    {TText::NoHomeFolder,
     "Nincs saj\xE1t mappa a be\xE1ll\xEDt\xE1sok \xE9s az \xF3rarend sz\xE1m\xE1ra: a HOME \xE9rt\xE9ke \"%1\", nem "
     "abszol\xFAt \xFAtvonal. \xC1ll\xEDtsd a HOME v\xE1ltoz\xF3t a saj\xE1t mapp\xE1""dra!",
     "No home folder to keep the settings and the timetable in: HOME is \"%1\", not an absolute path. Set HOME to "
     "your home folder."},
    {TText::FolderOfAnother,
     "%1: a be\xE1ll\xEDt\xE1sok \xE9s az \xF3rarend nem ker\xFClnek ebbe a mapp\xE1""ba, mert egy m\xE1sik "
     "felhaszn\xE1l\xF3\xE9 (uid %2).",
     "%1: the settings and the timetable are not kept in this folder, because it belongs to another user (uid %2)."},
    {TText::FolderOpenToOthers,
     "%1: a be\xE1ll\xEDt\xE1sok \xE9s az \xF3rarend nem ker\xFClnek ebbe a mapp\xE1""ba, mert m\xE1s "
     "felhaszn\xE1l\xF3k is \xEDrhatnak bele (m\xF3""d: %2). Vedd el az \xEDr\xE1si jogukat: chmod go-w %1",
     "%1: the settings and the timetable are not kept in this folder, because other users may write to it (mode "
     "%2). Take their write permission away: chmod go-w %1"},
    {TText::FileError, "F\xE1jlhiba: %1 (%2)", "File error: %1: %2"},
    {TText::EditCaptionsMissing,
     "A nyelvi f\xE1jl (%1) \"%2\" nyelv\xE9""b\xF5l hi\xE1nyzik a 9. \xE9s a 11. sz\xF6veg, vagy egyform\xE1k: a "
     "szerkeszt\xE9s gombja a program saj\xE1t feliratait kapja.",
     "The language file %1 lacks texts 9 and 11 in \"%2\", or has them alike: the edit button shows the program's "
     "own captions."},
    {TText::LostCharacters,
     "Ezekben a cell\xE1kban \"?\" \xE1ll az \xF3rarendf\xE1jlba nem menthet\xF5 karakterek hely\xE9n: %1",
     "These cells hold \"?\" in place of characters the timetable file cannot store: %1"},
    {TText::MenuButton, "Men\xFC", "Menu"},
    {TText::NoHomeSet,
     "Nincs saj\xE1t mappa a be\xE1ll\xEDt\xE1sok \xE9s az \xF3rarend sz\xE1m\xE1ra: a HOME nincs be\xE1ll\xEDtva. "
     "\xC1ll\xEDtsd a HOME v\xE1ltoz\xF3t a saj\xE1t mapp\xE1""dra!",
     "No home folder to keep the settings and the timetable in: HOME is not set. Set HOME to your home folder."},
    {TText::DayChangeItem, "V\xE1ltoz\xE1s erre a napra...", "Change for this day..."},
    {TText::DayChangeLesson, "%1, %2. \xF3ra; az \xF3rarendben: %3", "%1, lesson %2; in the timetable: %3"},
    {TText::DayChangeNewText, "\xDAj sz\xF6veg:", "New text:"},
    {TText::DayChangeCancelled, "Elmarad", "Cancelled"},
    {TText::DayChangeDate, "D\xE1tum:", "Date:"},
    {TText::DayChangeRemove, "V\xE1ltoz\xE1s t\xF6rl\xE9se", "Remove the change"},
    {TText::DayChangeUndo, "Visszavon\xE1s", "Undo"},
    {TText::DayChangeHint, "Az \xF3rarendben: %1. Ezen a napon: %2", "In the timetable: %1. On this day: %2"},
    {TText::DayChangeBadLine, "%1: %2 kimaradt: %3", "%1: %2 is ignored: %3"},
    {TText::BadChangeDate, "nem d\xE1tum (p\xE9ld\xE1ul 2027-01-12)", "not a date (such as 2027-01-12)"},
    {TText::BadChangeLesson, "nem \xF3rasz\xE1m 1 \xE9s 7 k\xF6z\xF6tt", "not a lesson number from 1 to 7"},
    {TText::BadChangeLength, "hosszabb 20 karaktern\xE9l", "longer than 20 characters"},
    {TText::BadChangeRepeated, "m\xE1sodszor szerepel; az els\xF5 \xE9rv\xE9nyes", "given twice; the first one counts"},
    {TText::KeepCalendarItem, "Napt\xE1rf\xE1jl naprak\xE9szen tart\xE1sa...", "Keep a calendar file up to date..."},
    {TText::CalendarWholeWeek, "A l\xE1tott h\xE9t els\xF5 napj\xE1t\xF3l", "From the first day of the week shown"},
    {TText::SchoolYearCaption, "Tan\xE9v...",
     "School year..."},
    {TText::YearProblems, "A(z) %1 f\xE1jl al\xE1" "bbi sorait a program kihagyta:",
     "These lines of %1 were left out:"},
    {TText::FaultNotADate, "nem d\xE1tum (\xEDgy \xEDrd: 2026-09-01 vagy 2026.09.01.)",
     "not a date (write 2026-09-01 or 2026.09.01.)"},
    {TText::FaultMissingDay, "hi\xE1nyzik; a tan\xE9v els\xF5 \xE9s utols\xF3 napja n\xE9lk\xFCl nincs tan\xE9v",
     "missing; without its first and last day there is no school year"},
    {TText::FaultLastBeforeFirst, "a v\xE9ge a kezdete el\xF5tt van, vagy egy \xE9vn\xE9l hosszabb",
     "it ends before it begins, or lasts longer than a year"},
    {TText::FaultNotALetter, "A vagy B legyen",
     "must be A or B"},
    {TText::FaultNotARule, "tov\xE1" "bb vagy \xE1ll legyen",
     "must be tov\xE1" "bb (letters go on) or \xE1ll (letters hold)"},
    {TText::FaultOutsideYear, "a tan\xE9ven k\xEDv\xFCl esik",
     "falls outside the school year"},
    {TText::FaultOverlap, "\xE1tfed\xE9s ezzel: %1",
     "overlaps %1"},
    {TText::FaultNotAWeekday, "1-t\xF5l 5-ig (h\xE9tf\xF5..p\xE9ntek) legyen, ut\xE1na \xE1llhat A vagy B",
     "must be 1 to 5 (Monday..Friday), optionally followed by A or B"},
    {TText::FaultNotAMonday, "nem h\xE9tf\xF5",
     "is not a Monday"},
    {TText::FaultTwice, "k\xE9tszer szerepel",
     "is given twice"},
    {TText::FaultNoName, "nincs neve",
     "has no name"},
    {TText::ImportCaption, "\xDCnnepek beolvas\xE1sa napt\xE1rf\xE1jlb\xF3l...",
     "Import holidays from a calendar file..."},
    {TText::ThisWeekBox, "Ez a h\xE9t:",
     "This week:"},
    {TText::PrintYearCaption, "A tan\xE9v nyomtat\xE1sa...",
     "Print the school year..."},
    {TText::PdfYearCaption, "A tan\xE9v ment\xE9se PDF-be...",
     "Save the school year as PDF..."},
    {TText::YearDialogLabels, "Els\xF5 nap|Utols\xF3 nap|Az els\xF5 h\xE9t bet\xFBje|Sz\xFCnetben a bet\xFBk|tov\xE1" "bbmennek|\xE1llnak|Sz\xFCnetek \xE9s tan\xEDt\xE1s n\xE9lk\xFCli napok|Munkanapok|Hetek bet\xFBi|N\xE9v|Kezdete|V\xE9ge|D\xE1tum|\xD3rarendje|Bet\xFB|Hozz\xE1" "ad\xE1s|T\xF6rl\xE9s|H\xE9t h\xE9tf\xF5je|saj\xE1t het\xE9\xE9",
     "First day|Last day|Letter of the first week|Through breaks the letters|go on|hold|Breaks and days without teaching|Make-up days|Week letters|Name|From|To|Date|Runs as|Letter|Add|Remove|Monday of the week|its week's"},
    {TText::YearPageLabels, "%1. tan\xE9v|H\xE9tf\xF5|H\xE9t|Bet\xFB|Sz\xFCnetek",
     "School year %1|Monday|Week|Letter|Breaks"},
    {TText::ImportReport, "Napt\xE1rf\xE1jlb\xF3l beolvasott sz\xFCnetek: %1.",
     "Breaks imported from the calendar file: %1."},
    {TText::ReminderSummary, "%1. \xF3ra %2: %3", "Lesson %1 at %2: %3"},
    {TText::ReminderWeek, "%1 h\xE9t", "Week %1"},
    {TText::ReminderChanged, "Ez az \xF3ra ma megv\xE1ltozott.", "This lesson is changed today."},
    {TText::TrayNow, "Most: %1. %2", "Now: %1. %2"},
    {TText::TrayNext, "K\xF6vetkez\xF5: %1. %2 %3", "Next: %1. %2 %3"},
    {TText::TrayNoMoreLessons, "Ma nincs t\xF6" "bb \xF3ra", "No more lessons today"},
    {TText::TrayShowWindow, "\xD3rarend megjelen\xEDt\xE9se", "Show the timetable"},
    {TText::StartAtLogin, "Ind\xEDt\xE1s bejelentkez\xE9skor", "Start at login"},
    {TText::ReminderLead, "Eml\xE9keztet\xF5 az \xF3ra el\xF5tt (perc, 0: nincs):", "Reminder before each lesson (minutes, 0: none):"},
    {TText::FileTooLarge, "Nem siker\xFClt beolvasni: %1 (nagyobb %2 b\xE1jtn\xE1l)",
     "Cannot read %1: it is larger than %2 bytes"},
    {TText::LinkRefused, "Nem siker\xFClt menteni: %1 (egy m\xE1sik felhaszn\xE1l\xF3 szimbolikus hivatkoz\xE1sa egy m\xE1sok \xE1ltal is \xEDrhat\xF3 mapp\xE1" "ban; a program nem k\xF6veti)",
     "Cannot save %1: it is a symbolic link of another user in a folder others may write to, and is not followed"},
    {TText::NotSynced, "A %1 \xFAj tartalma a hely\xE9re ker\xFClt, de a rendszer nem er\xF5s\xEDtette meg, hogy a lemezre is ki\xEDr\xF3" "dott (%2)",
     "The new contents of %1 are in place, but the system did not confirm that they reached the disk: %2"},
    {TText::RecoveryRefused, "A %1 nem a te mentett g\xE9pel\xE9sed, ez\xE9rt nem t\xF6lt\xF6m vissza: %2. T\xF6rl\xF6" "d?",
     "%1 is not offered back as your typing: %2. Remove it?"},
    {TText::RecoveryOfAnother, "egy m\xE1sik felhaszn\xE1l\xF3\xE9",
     "it belongs to another user"},
    {TText::RecoveryNotATimetable, "nem e program \xE1ltal meg\xF5rz\xF6tt \xF3rarend",
     "it is not a timetable kept by this program"},
    {TText::RecoveryOlder, "r\xE9gebbi az \xF3rarendn\xE9l",
     "it is older than the timetable"},
    {TText::RecoveryNotPlain, "nem k\xF6z\xF6ns\xE9ges f\xE1jl",
     "it is not a plain file"},
    {TText::PublishFailed, "A ment\xE9s megt\xF6rt\xE9nt, de a k\xF6zz\xE9t\xE9tel nem siker\xFClt (%1): %2",
     "The save is done, but publishing to %1 failed: %2"},
    {TText::NoPublicationYet, "M\xE9g nem j\xF6tt k\xF6zz\xE9t\xE9tel", "No publication has come yet"},
    {TText::PublishCaption,
     "K\xF6zz\xE9t\xE9tel mapp\xE1"
     "ba...",
     "Publish to folder..."},
    {TText::SubscribeCaption, "Feliratkoz\xE1s...", "Subscribe..."},
    {TText::UpdatedAt, "Friss\xEDtve: %1", "Updated: %1"},
    {TText::SubscriptionSource, "Mappa vagy c\xEDm (https://...):", "Folder or address (https://...):"},
    {TText::PlainHttpWarning,
     "Figyelem: a http:// c\xEDm forgalma titkos\xEDtatlan, \xFAtk\xF6zben b\xE1rki megv\xE1ltoztathatja az "
     "\xF3rarendet. Csak az iskola saj\xE1t h\xE1l\xF3zat\xE1n haszn\xE1ld!",
     "Warning: a http:// address is not encrypted, so anyone on the way can alter the timetable. Use it only on the "
     "school's own network."},
    {TText::UnsubscribeCaption, "Leiratkoz\xE1s", "Unsubscribe"},
    {TText::PublishedReadOnly,
     "Ez az \xF3rarend a(z) %1 k\xF6zz\xE9t\xE9telt k\xF6veti, ez\xE9rt itt nem szerkeszthet\xF5. Leiratkoz\xE1s "
     "ut\xE1n a saj\xE1t \xF3rarended lesz.",
     "This timetable follows the publication %1, so it cannot be edited here. After unsubscribing it becomes your "
     "own."},
    {TText::CheckFailed,
     "A legut\xF3"
     "bbi ellen\xF5rz\xE9s nem siker\xFClt: %1",
     "The last check failed: %1"},
    {TText::NotAPublication, "%1 nem k\xF6zz\xE9t\xE9tel: %2", "%1 is not a publication: %2"},
    {TText::FileMismatch, "%1 m\xE9rete vagy ellen\xF5rz\xF5\xF6sszege nem az, amit a k\xF6zz\xE9t\xE9tel megad",
     "%1 does not have the size or checksum the publication gives"},
    {TText::PublishedTooLarge, "%1 nagyobb 1 MiB-n\xE1l", "%1 is larger than 1 MiB"},
    {TText::NotNewer, "A k\xF6zz\xE9t\xE9tel (%1. v\xE1ltozat) nem \xFAjabb a megl\xE9v\xF5n\xE9l (%2. v\xE1ltozat)",
     "The publication (version %1) is not newer than the one in use (version %2)"},
    {TText::ServerStatus, "A kiszolg\xE1l\xF3 v\xE1lasza %1: %2", "The server answered %1 for %2"},
    {TText::HtmlInstead, "Weboldal j\xF6tt a f\xE1jl helyett: %1", "A web page came instead of the file: %1"},
    {TText::OtherHost, "A kiszolg\xE1l\xF3 m\xE1sik g\xE9pre ir\xE1ny\xEDt: %1",
     "The server redirects to another host: %1"},
    {TText::ServerStalled, "A kiszolg\xE1l\xF3 10 m\xE1sodpercig nem v\xE1laszolt: %1",
     "The server did not answer for 10 seconds: %1"},
    {TText::NetworkError, "H\xE1l\xF3zati hiba: %1 (%2)", "Network error: %1 (%2)"},
    {TText::FetchUnavailable, "A let\xF6lt\xE9s nem \xE9rhet\xF5 el: %1", "Fetching is not available: %1"},
    {TText::PublishFolderLabel, "A k\xF6zz\xE9t\xE9tel mapp\xE1ja:", "Folder to publish to:"},
    {TText::StopPublishingCaption, "K\xF6zz\xE9t\xE9tel le\xE1ll\xEDt\xE1sa", "Stop publishing"},
    {TText::YearDiscardQuestion, "A tan\xE9vben be\xEDrt v\xE1ltoz\xE1sok elvesznek. Bez\xE1rod ment\xE9s n\xE9lk\xFCl?",
     "What you changed in the school year will be lost. Close without saving?"},
    {TText::ImportOverlapQuestion, "%1 beolvasott \xFCnnep az iskola saj\xE1t sz\xFCneteibe esik: %2. Maradjanak ki, \xE9s az iskola sz\xFCnetei maradjanak?",
     "%1 imported holidays fall within the school's own breaks: %2. Leave them out and keep the school's breaks?"},
    {TText::ChooseFolderButton, "Mappa kiv\xE1laszt\xE1sa",
     "Choose a folder"},
    {TText::YearPageMakeUps, "Munkanapok",
     "Make-up days"},
    {TText::ShownWeekOf, "L\xE1that\xF3 h\xE9t: %1, h\xE9tf\xF5je %2",
     "Week shown: %1, from Monday %2"},
};

const TBuiltIn* FindBuiltIn(TText id) {
    for (const TBuiltIn& b : BuiltInTexts)
        if (b.Id == id) return &b;
    return nullptr;
}

} // namespace

std::string BuiltInWording(TText id, bool english) {
    const TBuiltIn* b = FindBuiltIn(id);
    return b ? english ? b->English : b->Hungarian : "";
}

std::string FillIn(const std::string& text, const std::vector<std::string>& args) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t n = i + 1 < text.size() ? std::size_t(text[i + 1] - '0') : 0;
        if (text[i] == '%' && n >= 1 && n <= 9 && n <= args.size()) {
            result += args[n - 1];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

EWordedError::EWordedError(TText text, std::vector<std::string> args)
    : std::runtime_error(FillIn(BuiltInWording(text, true), args)), Text(text), Args(std::move(args)) {}
