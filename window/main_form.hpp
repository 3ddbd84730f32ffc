// The program's one window: a week of the timetable, its edit mode and the language menu.
// The window is a view: what it does is done by its parts (handlers, editor, sharing,
// day_services, menu_actions), and it shows what they and the refresh give it.
#pragma once

#include "calendar.hpp"
#include "day_changes.hpp"
#include "day_events.hpp"
#include "document.hpp"
#include "editor.hpp"
#include "lesson_times.hpp"
#include "menu_actions.hpp"
#include "school_calendar.hpp"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QRadioButton;
class TDayServices;
class TFancyButton;
class THandlers;
class TLessonMarker;
class TMessageBoxes;
class TSharing;
class TStringGrid;
class TWindowTexts;
struct TRefresh;

// Ends the program at once with the given exit status, writing nothing more. If one
// returns (as a test's may), the refresh that called it goes no further.
using TEndProgram = std::function<void(int exitStatus)>;

class TForm1 : public QWidget, private TEditView, private TMenuView {
    Q_OBJECT
public:
    // Runs the first refresh before returning, so its message boxes come before the window.
    // The window and its parts read the time from clock only.
    TForm1(TMessageBoxes& messages, TEndProgram endProgram, TClock clock, QWidget* parent = nullptr);
    ~TForm1() override;

    // Whether the user has changed a cell's text in the edit going on.
    bool IsModified() const { return Editor->IsModified(); }
    // The edit going on; none in viewing mode.
    const TEditSession* EditSession() const { return Editor->Session(); }
    // The desktop session is ending: see TEditor::SessionEnding.
    bool SessionEnding(const std::function<bool()>& mayAsk) { return Editor->SessionEnding(mayAsk); }
    // The program is ending where no one can be asked (a signal, a lost display): the
    // typing goes to the recovery file. Never throws.
    void KeepTyping() { Editor->KeepTyping(); }
    // The tray icon, where the desktop shows one.
    void UseTray();
    const TDocument& Document() const { return Doc; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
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
    QLabel* hetkezdet;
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
    TLessonMarker* oramarker;

    TMessageBoxes& Messages;
    TEndProgram EndProgram;
    TClock Clock;
    TDocument Doc; // the timetable open: the refresh reads it, the parts share it
    THandlers* Handlers;
    TSharing* Sharing;
    TEditor* Editor;
    TDayServices* Services;
    TMenuActions* Menu;

    void BuildControls();
    // The menu key and Shift+F10 open the menu over the focused control.
    void PopupFromKeyboard();

    // The view (main_form_view.cpp): the refresh, and what it and the parts show.
    void FormCreate(); // the refresh
    void ShowTexts(const TWindowTexts& texts);
    void ShowLetterChoice(const TRefresh& refresh);
    void ShowYearNotice(const TRefresh& refresh);
    void ShowToday(const TDayInfo& day);
    // The grid is announced with the week it shows: "Órarend - "A" hét".
    void NameGrid();
    // The week's lessons in the grid, with that week's changes over them.
    void ShowLessons(char week, const TTimetable& table);
    // Marks the lesson going on, or else the next one, beside its number: in viewing
    // mode, on a school day, while the current week is shown.
    void MarkLesson(const TMoment& now);
    TMarkedLesson MarkDue(const TMoment& now) const;
    // Checking a radio button from here counts as its click, as the user's would.
    void CheckParity(bool evenWeekIsB);
    void ParityClick();
    // The day as the reminders and the tray see it; in edit mode without the lesson
    // being typed.
    TDaySource DaySource() const;
    // The program's one timer, the lesson clock, woke: a window left open shows today
    // after midnight, after sleep or after the clock is set.
    void ClockTicked();
    // Whether the window shows a state the clock or a check has left; never in edit mode,
    // which shows the edit until it ends.
    bool ShowsThePast(const TDate& today) const;
    bool InEditMode() const { return Editor->Editing(); }

    // TEditView
    char ShownWeek() const override { return Shown; }
    void ShowWeek(char week, const TTimetable& table) override;
    void ShowEditControls(bool editing) override;
    TTimetable WithGrid(TTimetable table) const override;
    bool CellEditorOpen() const override;
    QStringList Cells() const override;
    void SetCells(const QStringList& cells) override;
    // TMenuView
    const TDayInfo& ShownDay() const override { return TodayShown; }
    TGridCell KeyboardCell() const override;
    QString CellText(int column, int row) const override;
    TDate CellDate(int column) const override;
    void DayChangesSaved(const TMoment& now) override;
    void LessonTimesSaved(const TLessonTimes& saved) override;

    // What the last refresh showed.
    char Shown = 'A';  // the week on screen
    TDayInfo TodayShown; // today: the dates of the week shown
    TDate ShownDate{}; // the date the window shows, as the last refresh took it
    TMarkedLesson ShownMark{};
    // What a screen reader hears first of the grid: the lesson going on, or the next.
    QString MarkedLessonText;
    // The edit button's captions, as the last refresh chose them.
    QString EditCaptionShown, EditingCaptionShown;
    bool CaptionsToldOf = false; // a language file without its own was reported
    // The letter buttons: which weeks are A weeks by the day-of-year count; with Monday
    // weeks or a school year, which letter the week shown today has.
    bool ThisWeekMode = false;
    // The school-year file's lines left out, or why it could not be read: told once,
    // and again only when it changes.
    std::string ShownYearNotice;

    // One-day changes (main_form_changes.cpp). In viewing mode the changes for the dates
    // of the week shown stand over the timetable's lessons; edit mode shows the timetable.
    TDayChangeMap DayChanges;       // as last read
    std::string ShownChangesNotice; // the problems or the error last told
    QString PendingChangesNotice;   // to be told at the end of the handler
    bool PendingChangesIsError = false;
    void LoadDayChanges();
    void ShowChangesNotice();
    void ShowDayChanges();
    // ". In the timetable: ... On this day: ..." for today's lesson, when it is changed.
    QString MarkedChange(int lesson, const TDate& today) const;
};
