// The numbered texts of the language file, by what each one is for. Every text the
// program shows is fetched by one of these names with LangText.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

using TextId = int; // a key of the language file: "00013" for 13

enum class TText : TextId {
    Monday = 1, // 1 .. 7: the day names, Monday .. Sunday
    Sunday = 7,
    ExitCaption = 8,
    EditingCaption = 9,       // the edit button while editing: the window is in edit mode
    CloseQuestion = 10,       // closing in edit mode drops the edits: go on?
    EditCaption = 11,         // the edit button outside edit mode
    BothWeeksEmpty = 12,      // edit mode cannot end with nothing typed
    ProgramTitle = 13,        // first part of the window title
    WeekButtonEditing = 14,   // the week button's caption after its prefix, in edit mode
    DataFileMissing = 15,     // first line of the message ...
    DataFileMissingHint = 16, // ... and its second
    WeekButtonViewing = 18,   // the week button's caption after its prefix, outside edit mode
    SaveQuestion = 19,
    ParityBoxCaption = 20, // which weeks are A weeks
    EvenWeek = 21,         // the word for an even week
    OddWeek = 22,          // the word for an odd week
    WeekWord = 23,         // follows the week letter in a heading
    PrintCaption = 24,     // the menu's print item
    PdfCaption = 25,       // the menu's save-as-PDF item
    MondayWeeksItem = 26,  // the menu's check item: weeks begin on Monday
    QtLocale = 27,         // the locale of Qt's own texts for this language: "hu_HU"
    // Another program wrote the data file since the edit began: overwrite it?
    OverwriteQuestion = 28,
    // Typing was kept when the program was ended where it could not ask: restore it?
    RestoreQuestion = 29,
    // Message boxes: their titles, and the failures the program words itself. %1, %2 stand
    // for a file, a number or the system's own text of an error.
    InformationTitle = 30,
    ConfirmTitle = 31,
    ErrorTitle = 32,
    NoDataFileName = 33,  // saving with the setting DBFN empty
    CannotSave = 34,      // %1 the file, %2 the system's reason
    CannotRead = 35,      // %1 the file, %2 the system's reason
    NoPrinter = 36,       // %1 the caption of the menu's PDF item, to use instead
    CannotPrint = 37,     // %1 the printer, or the file it prints to
    PasteReport = 38,     // %1 pasted texts cut to 20 characters, %2 texts that fell outside the grid
    GridKeys = 39,        // the grid's keys, told to screen readers
    TimesCaption = 40,    // the menu's lesson-times item
    LessonStart = 41,     // "Start of lesson %1": a field of the lesson-times dialog
    LessonEnd = 42,       // "End of lesson %1"
    TimesNotATime = 43,   // lesson %1 lacks a time or has one that is not a time
    TimesOutOfOrder = 44, // lesson %1 ends before it starts, or starts before the one before it ends
    LessonNow = 45,       // "Now: lesson %1, %2": the lesson going on and its times
    LessonNext = 46,      // "Next: lesson %1, %2": the lesson that starts next
    CalendarCaption = 47, // the menu's export-to-calendar item
    CalendarLastDay = 48, // the label of the export's last day
    CalendarReport = 49,  // after the export: %1 lessons written, %2 left out for want of a time
    ShortDataFile = 50,   // %1 the data file, shorter than a timetable
    UnknownError = 51,
    CopyWeekHint = 52,     // the copy buttons, to screen readers: %1 the week copied, %2 the week replaced
    TodayColumn = 53,      // today's column, to screen readers: %1 the day's name
    PrintUnavailable = 54, // the print module cannot be loaded: %1 the system's reason
    NoHomeFolder = 55,     // installed mode without an absolute home: %1 the value of HOME
    FolderOfAnother = 56,  // %1 a folder of the program's that belongs to user %2
    FolderOpenToOthers = 57, // %1 a folder of the program's that others may write, %2 its mode
    FileError = 58,          // %1 a file, %2 the system's reason
    // The language file %1 lacks texts 9 and 11 in language %2, or has them alike.
    EditCaptionsMissing = 59,
    LostCharacters = 60, // %1 the cells where characters Windows-1250 lacks became "?"
    MenuButton = 61,     // the button that opens the pop-up menu, to screen readers
    NoHomeSet = 62,      // installed mode with HOME not set
    DayChangeItem = 100, // the menu item that changes one lesson on one date
    DayChangeLesson = 101, // the dialog's heading: %1 the date, %2 the lesson, %3 the timetable's lesson
    DayChangeNewText = 102, // the choice of a new text for the lesson
    DayChangeCancelled = 103, // a lesson cancelled on one date
    DayChangeDate = 104, // the date a change is for
    DayChangeRemove = 105, // the button that removes a change
    DayChangeUndo = 106, // the dialog's undo button
    DayChangeHint = 107, // a changed lesson: %1 the timetable's, %2 the change
    DayChangeBadLine = 108, // %1 the changes file, %2 the section and key, %3 why it is left out
    BadChangeDate = 109, // why: a section that is not a date
    BadChangeLesson = 110, // why: a key that is not a lesson number
    BadChangeLength = 111, // why: a value longer than a lesson
    BadChangeRepeated = 112, // why: a date or a lesson given twice
    KeepCalendarItem = 113, // the menu's check item: a calendar file written after every save
    CalendarWholeWeek = 114, // the export begins on the first day of the week shown, not today
    // The school year.
    SchoolYearCaption = 80,  // the menu's school-year item
    YearProblems = 81,  // before the lines of the school-year file left out: %1 the file
    FaultNotADate = 82,  // why a line of the school year is left out, or a row refused: not a date
    FaultMissingDay = 83,  // the year's first or last day is missing
    FaultLastBeforeFirst = 84,  // ends before it begins, or a year longer than a year
    FaultNotALetter = 85,
    FaultNotARule = 86,
    FaultOutsideYear = 87,
    FaultOverlap = 88,  // %1 the break it overlaps
    FaultNotAWeekday = 89,  // a make-up day's value
    FaultNotAMonday = 90,
    FaultTwice = 91,
    FaultNoName = 92,
    ImportCaption = 93,  // the school-year dialog's import button
    ThisWeekBox = 94,  // the letter box in edit mode when weeks begin on Monday
    PrintYearCaption = 95,  // the menu's item that prints the school year
    PdfYearCaption = 96,  // the same as a PDF
    YearDialogLabels = 97,  // the school-year dialog's labels, separated by |
    YearPageLabels = 98,  // the printed school year: %1 the years; then the column heads, separated by |
    ImportReport = 99,  // %1 breaks taken from the calendar file
    // Reminders, the tray icon and running without the window.
    ReminderSummary = 115,   // "%1. óra %2: %3": the lesson's number, its start and its text
    ReminderWeek = 116,      // a reminder's body: %1 the week letter
    ReminderChanged = 117,   // added to the body when the lesson is changed for the day
    TrayNow = 118,           // "Most: %1. %2": the lesson going on, its number and text
    TrayNext = 119,          // "Következő: %1. %2 %3": the next lesson, its number, text and start
    TrayNoMoreLessons = 120, // neither a lesson going on nor one to come today
    TrayShowWindow = 121,    // the tray menu's item that shows the window
    StartAtLogin = 122,      // the check item that starts the program at login, without its window
    ReminderLead = 123,      // the lesson-times dialog's field: minutes before each lesson, 0 for none
    FileTooLarge = 65, // %1 the file, %2 the most bytes read of it
    LinkRefused = 66, // %1 a link another user may have planted: not followed, nothing written
    NotSynced = 67, // %1 the file: its new bytes are written but not confirmed on disk, %2 the reason
    RecoveryRefused = 68, // %1 a recovery file not offered back, %2 why: remove it?
    RecoveryOfAnother = 69, // why: it belongs to another user
    RecoveryNotATimetable = 70, // why: it is not a timetable kept by this program
    RecoveryOlder = 71, // why: the timetable was saved after it
    RecoveryNotPlain = 72, // why: a link, a folder, a FIFO or a device
    // Publishing the timetable to a folder, and following such a publication.
    PublishFailed = 124,         // after a save, the publication could not be written: %1 the folder, %2 why
    NoPublicationYet = 125,      // the window follows a publication of which none has come yet
    PublishCaption = 130,        // the menu's publish item
    SubscribeCaption = 131,      // the menu's subscribe item
    UpdatedAt = 132,             // %1 the time of the publication in use: "2027-01-12 07:40"
    SubscriptionSource = 133,    // the label of the subscribe dialog's field
    PlainHttpWarning = 134,      // under the field when the address is http://
    UnsubscribeCaption = 135,    // the subscribe dialog's button that ends the subscription
    PublishedReadOnly = 136,     // the edit button of a subscribed timetable: %1 the publication
    CheckFailed = 137,           // the tool tip of a failed check: %1 why
    NotAPublication = 138,       // %1 the manifest, %2 what is wrong with it
    FileMismatch = 139,          // %1 a published file whose size or SHA-256 is not the manifest's
    PublishedTooLarge = 140,     // %1 a published file over 1 MiB
    NotNewer = 141,              // %1 the version offered, %2 the version in use
    ServerStatus = 142,          // %1 the HTTP status, %2 the address
    HtmlInstead = 143,           // %1 the address that gave a web page
    OtherHost = 144,             // %1 the address redirected to
    ServerStalled = 145,         // %1 the address
    NetworkError = 146,          // %1 the address, %2 the system's reason
    FetchUnavailable = 147,      // the fetch module cannot be loaded: %1 the system's reason
    PublishFolderLabel = 148,    // the label of the publish dialog's field
    StopPublishingCaption = 149, // the publish dialog's button that stops publishing
    SubscriptionFolderOfAnother = 160, // %1 a subscription folder that belongs to user %2
    SubscriptionFolderOpen = 161, // %1 a subscription folder that others may write, %2 its mode
    SubscriptionFolderNotPlain = 162, // %1 the subscription folder's name holds a link or a file
    PublishedAhead = 163, // %1 the version, %2 the time of a publication ahead of this computer's clock
    MoreProblems = 164, // after the first lines of a list: %1 more not shown
    CheckTimedOut = 165, // %1 seconds passed and the check of %2 had not ended
    TooManyRedirects = 166, // %1 the address that redirects again and again
    // The published web page.
    WebToday = 170,        // the heading of the reader's today
    WebPreviousWeek = 171, // the button that shows the week before
    WebNextWeek = 172,     // the button that shows the week after
    WebOutsideRange = 173, // a date the page has no lessons for: %1 its first date, %2 its last
    WebNoLessons = 174,    // a day without lessons
    WebMakeUpDay = 175,    // a make-up day: %1 the name of the weekday whose lessons it runs
    WebSavedCopy = 176,    // a saved copy of the page: %1 days and %2 hours since it was published
    WebColumns = 177,      // the heads of the lessons' table, separated by |
    WebChanged = 178,      // beside a lesson changed for the day
    // The dialogs' own words.
    YearDiscardQuestion = 181,   // Escape in a school-year dialog with changes: throw them away?
    ImportOverlapQuestion = 182, // %1 imported holidays fall in the school's own breaks (%2 them): leave them out?
    ChooseFolderButton = 183,    // the "..." button beside a folder field, to screen readers
    YearPageMakeUps = 184,       // the printed school year's column of make-up days
    ShownWeekMonday = 185,       // a weekend or a break shows a week to come: %1 its Monday
    // Following a publication.
    CheckNowCaption = 190,       // the menu item that checks the publication followed at once
    LastCheckedAt = 191,         // %1 when the publication followed was last checked
    KeepChangesQuestion = 192,   // unsubscribing: keep the publication's day changes as the user's own?
};

// The day name of an ISO weekday, Monday = 1 .. Sunday = 7.
constexpr TText DayName(int isoWeekday) { return TText(static_cast<TextId>(TText::Monday) + isoWeekday - 1); }

// A failure the program tells in the words of one of its texts, in the language in use
// when it is shown: Args fill %1, %2 ... and are file paths and the system's own error
// texts, in the system's encoding. what() is the English wording.
class EWordedError : public std::runtime_error {
public:
    EWordedError(TText text, std::vector<std::string> args);
    TText Text;
    std::vector<std::string> Args;
};
