// The pop-up menu and what its items do: the language, the week rule, the lesson times,
// the school year, a change for one day, printing, the calendar, sharing and the start
// at login. Made when it first opens; its items are made at once, as every refresh sets
// their captions and check marks.
#pragma once

#include "calendar.hpp"
#include "grid/string_grid.hpp"
#include "lesson_times.hpp"
#include "school_calendar.hpp"

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;
class TDayServices;
class TEditor;
class THandlers;
class TSharing;
struct TDocument;
class TWindowTexts;

// What the menu needs of the window.
class TMenuView {
public:
    virtual char ShownWeek() const = 0;
    virtual const TDayInfo& ShownDay() const = 0; // today, as the last refresh found it
    virtual TGridCell KeyboardCell() const = 0;
    virtual QString CellText(int column, int row) const = 0;
    // The date of a column of the week shown.
    virtual TDate CellDate(int column) const = 0;
    // The day changes or the lesson times were saved: the window shows them.
    virtual void DayChangesSaved(const TMoment& now) = 0;
    virtual void LessonTimesSaved(const TLessonTimes& saved) = 0;

protected:
    ~TMenuView() = default;
};

class TMenuActions : public QObject {
public:
    TMenuActions(TMenuView& view, QWidget* window, THandlers& handlers, TEditor& editor, TSharing& sharing,
                 TDayServices& services, const TDocument& document, TClock clock);

    QMenu* Menu();
    void PopupAt(const QPoint& place, bool fromKeyboard);
    // The captions of a refresh, in the language in use.
    void ShowTexts(const TWindowTexts& texts);
    // The settings a refresh read: the language ticked, the week rule, and whether a
    // school year is there to print.
    void ShowSettings(const std::string& language, bool mondayWeeks, bool schoolYear);
    void ShowEditing(bool editing);

private:
    TMenuView& View;
    QWidget* Window;
    THandlers& Handlers;
    TEditor& Editor;
    TSharing& Sharing;
    TDayServices& Services;
    const TDocument& Document;
    TClock Now;
    QMenu* PopupMenu1 = nullptr;
    QAction* Magyar1;
    QAction* Angol1;
    QAction* Hetfotol1; // weeks begin on Monday
    QAction* Csengetes1; // lesson times
    QAction* Tanev1;     // the school year
    QAction* DayChange1; // and F2: a change for the keyboard's cell
    QAction* Nyomtatas1;
    QAction* PdfMentes1;
    QAction* Naptar1;         // export to calendar
    QAction* KeptCalendar1;   // a calendar file written again after every save
    QAction* TanevNyomtatas1; // the school year printed
    QAction* TanevPdf1;       // ... or saved as a PDF
    QAction* StartAtLogin1 = nullptr; // made with the menu

    void Language(const char* name);
    void MondayWeeks();
    void LessonTimes();
    void SchoolYear();
    void DayChange();
    void Print(bool pdf);
    void PrintYear(bool pdf);
    void Calendar();
    void KeepCalendar(bool on);
    static bool KeptCalendarOn();
};
