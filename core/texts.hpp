// The numbered texts of the language file, by what each one is for. Every text the
// program shows is fetched by one of these names with LangText.
#pragma once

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
    QtLocale = 27,         // the locale of Qt's own texts for this language: "hu_HU"
    TimesCaption = 40,     // the menu's lesson-times item
    LessonStart = 41,      // "Start of lesson %1": a field of the lesson-times dialog
    LessonEnd = 42,        // "End of lesson %1"
    TimesNotATime = 43,    // lesson %1 lacks a time or has one that is not a time
    TimesOutOfOrder = 44,  // lesson %1 ends before it starts, or starts before the one before it ends
    LessonNow = 45,        // "Now: lesson %1, %2": the lesson going on and its times
    LessonNext = 46,       // "Next: lesson %1, %2": the lesson that starts next
    CalendarCaption = 47,  // the menu's export-to-calendar item
    CalendarLastDay = 48,  // the label of the export's last day
    CalendarReport = 49,   // after the export: %1 lessons written, %2 left out for want of a time
};

// The day name of an ISO weekday, Monday = 1 .. Sunday = 7.
constexpr TText DayName(int isoWeekday) { return TText(static_cast<TextId>(TText::Monday) + isoWeekday - 1); }
