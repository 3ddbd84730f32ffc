// The program's one window: a week of the timetable, its edit mode and the language menu.
#pragma once

#include "calendar.hpp"
#include "day_changes.hpp"
#include "language.hpp"
#include "edit_session.hpp"
#include "lesson_times.hpp"
#include "school_calendar.hpp"
#include "timetable.hpp"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QTimer;
class TFancyButton;
class TLessonMarker;
class TMessageBoxes;
class TStringGrid;
class TLessonClock;
class TNotifications;
class TTray;
struct TDaySource;
struct TReminder;
struct TPrintedPage;

class TWindowTexts;
struct TRefresh;

// Ends the program at once with the given exit status, writing nothing more. If one
// returns (as a test's may), the refresh that called it goes no further.
using TEndProgram = std::function<void(int exitStatus)>;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Runs the first refresh before returning, so its message boxes come before the window.
    TForm1(TMessageBoxes& messages, TEndProgram endProgram, QWidget* parent = nullptr);
    ~TForm1() override;

    // Whether the user has changed a cell's text in the edit going on.
    bool IsModified() const { return Edit && Edit->Modified; }
    // The edit going on; none in viewing mode.
    const TEditSession* EditSession() const { return Edit.get(); }

    // The desktop session is ending. Typing is asked about as a close asks, when mayAsk
    // (which asks the session's leave to) allows it, and otherwise kept in the recovery
    // file. False when the user stays: the session's end is then to be cancelled.
    bool SessionEnding(const std::function<bool()>& mayAsk);
    // The program is ending where no one can be asked (a signal, a lost display): the
    // typing goes to the recovery file. Never throws.
    void KeepTyping();
    // Marks the lesson going on, or else the next one, beside its number: in viewing
    // mode, on a school day, while the current week is shown. The window calls it
    // whenever what it shows changes; its clock timer at NextMarkChange.
    void MarkLesson();
    // When the lesson to mark next changes by the clock; none after the day's lessons.
    std::optional<TTimeOfDay> NextMarkChange() const;
    // The tray icon, where the desktop shows one; made after the window, as few starts
    // need it at once.
    void UseTray();
    // Started in the background: closing the window only hides it.
    void SetBackground(bool on) { Background = on; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TFancyButton* hetselect;
    TFancyButton* szerkesztes;
    TFancyButton* exitbutton;
    TFancyButton* BitBtn1;
    TFancyButton* BitBtn2;
    TFancyButton* menubutton; // opens the pop-up menu
    TStringGrid* dsiplord;
    QLabel* hetl;
    QLabel* Label9;
    QLabel* nyil;
    QLabel* l1;
    QLabel* l2;
    QLabel* l3;
    QLabel* l4;
    QLabel* l5;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QGroupBox* ParosParatlan;
    QRadioButton* AParos;
    QRadioButton* AParatlan;
    QMenu* PopupMenu1 = nullptr; // made by PopupMenu
    QAction* Magyar1;
    QAction* Angol1;
    QAction* Hetfotol1; // weeks begin on Monday
    QAction* Nyomtatas1;
    QAction* PdfMentes1;
    QAction* Csengetes1; // lesson times
    QAction* Naptar1;    // export to calendar
    QAction* Tanev1;     // the school year
    QAction* TanevNyomtatas1; // the school year printed
    QAction* TanevPdf1;       // ... or saved as a PDF
    QAction* StartAtLogin1 = nullptr; // made with the pop-up menu
    TLessonMarker* oramarker;
    TLessonTimes LessonTimes;
    // What a screen reader hears first of the grid: the lesson going on, or the next.
    QString MarkedLessonText;

    // The edit going on: the window is in edit mode exactly while it holds one.
    std::unique_ptr<TEditSession> Edit;
    char Shown = 'A'; // the week on screen
    // The edit button's captions, as the last refresh chose them.
    QString EditCaptionShown, EditingCaptionShown;
    bool CaptionsToldOf = false; // a language file without its own was reported

    void FormCreate(); // the refresh
    void ShowTexts(const TWindowTexts& texts);
    void ShowWeek(char week, const TTimetable& table);
    // The grid's texts, open editors included, into the shown week of the working copy.
    void GridToWeek();
    // The table with the shown week as the grid holds it, open editors included.
    TTimetable WithGrid(TTimetable table) const;

    void hetselectClick();
    void szerkesztesClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void AParatlanClick();
    void ExitButtonClick();
    void menubuttonClick();
    void FormCloseQuery(bool& canClose);
    void FormCanResize(const QSize& newSize, bool& canResize);
    void Magyar1Click();
    void Angol1Click();
    void Hetfotol1Click();
    void Nyomtatas1Click();
    void PdfMentes1Click();
    void Csengetes1Click();
    void Naptar1Click();
    void Tanev1Click();
    void TanevNyomtatas1Click();
    void TanevPdf1Click();
    void dsiplordSetEditText(int column, int row, const QString& text);
    void dsiplordCellsReplaced(int cutTexts, int droppedTexts);

    // Undo and redo in edit mode: the working copy, the week shown and the grid's texts
    // as they were after each change.
    TEditState EditState() const;
    void ShowEditState(const TEditState& state);
    void RecordEdit();
    void Undo();
    void Redo();

    // The one error report: whatever a handler throws is shown in an error box and
    // the program goes on. Returns the text shown, empty when nothing was thrown; with
    // quietAbout, that same text is not shown again.
    QString Guard(const std::function<void()>& handler, const QString& quietAbout = QString());
    // A control's handler: first the open cell editor goes into its cell.
    void Handle(const std::function<void()>& handler);

    void BuildControls();
    bool InEditMode() const;
    char ShownWeek() const;
    void EnterEditMode();
    void LeaveEditMode();
    void ShowEditControls(bool editing);
    void CheckParity(bool evenWeekIsB);
    // The grid is announced with the week it shows: "Órarend - "A" hét".
    void NameGrid();
    void ShowToday(const TDayInfo& day);
    // The letter buttons: which weeks are A weeks by the day-of-year count; with Monday
    // weeks or a school year, which letter the week shown today has.
    bool ThisWeekMode = false;
    TDayInfo ShownDay; // today, as the last refresh found it
    void ShowLetterChoice(const TRefresh& refresh);
    // The school-year file's lines left out, or why it could not be read: told once,
    // and again only when it changes.
    std::string ShownYearNotice;
    void ShowYearNotice(const TRefresh& refresh);
    // Both weeks as they stand: as stored, or in edit mode as typed. Nothing is saved.
    TPrintedPage PrintedPage() const;
    // The timetable as it stands: as stored, or in edit mode as typed. Nothing is saved.
    TTimetable TableAsItStands() const;
    // The pop-up menu, made on its first use: most starts never open it.
    QMenu* PopupMenu();
    // The menu key and Shift+F10 open the language menu over the focused control.
    void PopupFromKeyboard();

    // The window follows the clock: a window left open shows today after midnight, after
    // sleep or after the clock is set. What of the clock the shown state depends on:
    struct TClockKey {
        TDate Date;
        bool operator==(const TClockKey&) const = default;
    };
    TClockKey ClockKey() const;
    TClockKey ShownKey{};    // as the last refresh took it
    int HandlersRunning = 0; // a message box is open only inside a handler
    void FollowClock();      // the program's one timer
    TLessonClock* LessonClock = nullptr;
    TNotifications* Notifications = nullptr; // the session bus only once a reminder is due
    TTray* Tray = nullptr;
    bool Background = false;
    // The day as the reminders and the tray see it; in edit mode without the lesson
    // being typed.
    TDaySource DaySource() const;
    void Remind(const TReminder& reminder);
    void ShowLessonsInTray();
    void StartAtLoginClick(bool on);
    QString ClockFailure;    // what its last tick failed with, shown once
    // Whether the window shows a state the clock has left, and a refresh may run now:
    // never in edit mode, never inside another handler (its message box or dialog).
    bool NeedsRefresh() const;
    // The lesson to mark now, and the one marked on screen.
    TMarkedLesson MarkDue() const;
    TMarkedLesson ShownMark{};

    // Typing is never lost unasked. An edit remembers the data file it began from, and a
    // save asks before it writes over what another program saved meanwhile. Typing that
    // could not be asked about is kept in a recovery file, offered back at the next start.
    // The session's end has been answered for: closing asks no more, until the user acts
    // in the window again (another program may have cancelled the end).
    bool SessionEnds = false;
    bool MayOverwriteDataFile();
    void OfferRecovery();

    // One-day changes (main_form_changes.cpp). In viewing mode the changes for the dates
    // of the week shown stand over the timetable's lessons; edit mode shows the timetable.
    QAction* DayChange1 = nullptr;    // and F2: a change for the keyboard's cell
    QAction* KeptCalendar1 = nullptr; // a calendar file written again after every save
    TDayChangeMap DayChanges;         // as last read
    std::string ShownChangesNotice;   // the problems or the error last told
    QString PendingChangesNotice;     // to be told at the end of the handler
    bool PendingChangesIsError = false;
    void BuildDayChangeControls();
    void LoadDayChanges();
    void ShowChangesNotice();
    void ShowDayChanges();
    // The date of a column of the week shown: this week's, or for the other letter the
    // next week that has it.
    TDate CellDate(int column) const;
    // ". In the timetable: ... On this day: ..." for today's lesson, when it is changed.
    QString MarkedChange(int lesson) const;
    void DayChange1Click();
    void KeptCalendar1Click(bool on);
    static bool LoadKeptCalendarOn();
    void KeepCalendar(); // after a save: the kept calendar file, if the user keeps one
    // Sharing the timetable (main_form_sharing.cpp): published after each save; or, while
    // the user follows a publication, shown from its set in use, read-only, and checked at
    // start, every 15 minutes and when the date changes.
    QAction* Kozzetetel1;            // publish to a folder
    QAction* Feliratkozas1;          // follow a publication
    QLabel* Frissitve;               // when the publication in use was published
    QLabel* FrissitesHiba;           // a failed check's quiet mark, the failure its tool tip
    QTimer* FollowTimer;             // runs while the user follows a publication
    bool CheckRunning = false;       // a check is on its way: none other is started
    bool CheckAgain = false;         // ... but one was asked for meanwhile: it follows
    bool FollowedChanged = false;    // a new publication is in use, not yet shown
    TDate CheckedOn{};               // the date of the last check
    void BuildSharing();
    void ShowSharingTexts();
    void Kozzetetel1Click();
    void Feliratkozas1Click();
    // After a save of the timetable, the school year or a day's change: publishes, when a
    // folder is chosen. A failure is told, and the save stands.
    void PublishSaved();
    // A followed timetable is not edited here: says so, and true then.
    bool RefuseEditing();
    // Reads which publication the user follows: its set in use, empty when none.
    std::string FollowedSet();
    std::string FollowSource; // the publication followed, as the last refresh read it
    bool UntrustedFolderToldOf = false; // a subscription folder not the user's own was reported
    void CheckFollowed();
    void ShowFollowed();

    TMessageBoxes& Messages;
    TEndProgram EndProgram;
    bool Ended = false; // EndProgram was called: nothing more is started
};
