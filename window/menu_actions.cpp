/*
 * Builds the window's menu and carries out what its items ask for. The actions are made once in
 * the constructor, while the popup that lists them is built on its first use. A choice runs
 * through Handlers.Handle into a method here, which typically opens a dialog or saves a setting.
 * Methods that save then bring the dependents up to date: the window itself or a requested
 * refresh, and, where the change concerns them, the day services, the kept calendar and the
 * publication. In the other direction, the refresh and the edit mode call ShowTexts, ShowSettings
 * and ShowEditing to keep captions, ticks and enabled items in step.
 */
#include "menu_actions.hpp"

#include "document.hpp"

#include "autostart.hpp"
#include "calendar_export.hpp"
#include "calendar_menu.hpp"
#include "cp1250.hpp"
#include "day_change_dialog.hpp"
#include "day_changes.hpp"
#include "day_services.hpp"
#include "dialog_names.hpp"
#include "editor.hpp"
#include "handlers.hpp"
#include "lesson_times_dialog.hpp"
#include "message_boxes.hpp"
#include "path_names.hpp"
#include "print/print_module.hpp"
#include "print/print_page.hpp"
#include "print/year_page.hpp"
#include "publication.hpp"
#include "qt_date.hpp"
#include "refresh.hpp"
#include "school_year_dialog.hpp"
#include "settings.hpp"
#include "sharing.hpp"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>
#include <QWidget>

namespace {

constexpr int OfferedDates = 6; // the cell's date and the next ones of its weekday and letter

// Both weeks as they stand: as stored, or in edit mode as typed.
TPrintedPage PrintedPage(const TDocument& document, const TTimetable& table, const TDate& today) {
    TPrintedPage page = PageOfDate(today, document.Calendar(), document.Times());
    // Cells are appended day by day, week A in list 0 and week B in list 1, so the third lesson of
    // the second day follows one full day and two lessons.
    for (char week : {'A', 'B'})
        for (int day = 0; day < DaysPerWeek; ++day)
            for (int lesson = 0; lesson < LessonsPerDay; ++lesson)
                page.Lessons[week == 'A' ? 0 : 1] << FromAnsi(GetLesson(table, week, day, lesson));
    return page;
}

} // namespace

// The actions are made here rather than in Menu() because ShowTexts and ShowSettings set them, and
// F2 works, before the menu has ever been opened. The window is the parent, so it destroys this
// object and the actions with it.
TMenuActions::TMenuActions(TMenuView& view, QWidget* window, THandlers& handlers, TEditor& editor, TSharing& sharing,
                           TDayServices& services, const TDocument& document, TClock clock)
    : QObject(window), View(view), Window(window), Handlers(handlers), Editor(editor), Sharing(sharing),
      Services(services), Document(document), Now(std::move(clock)) {
    auto item = [this](const char* name, const QString& caption, auto handler) {
        auto* result = new QAction(caption, this);
        result->setObjectName(QLatin1String(name));
        // Qt emits triggered for a user's choice but not for setChecked, so ticks can be set from
        // code without running a handler. The inner lambda borrows handler and on, so Handle must
        // run it before returning.
        connect(result, &QAction::triggered, this, [this, handler](bool on) { Handlers.Handle([&] { handler(on); }); });
        return result;
    };
    Magyar1 = item("Magyar1", QStringLiteral("Magyar"), [this](bool) { Language("Magyar"); });
    Angol1 = item("Angol1", QStringLiteral("English"), [this](bool) { Language("English"); });
    // The language in use is ticked; a choice made in edit mode is ticked at once.
    auto* languages = new QActionGroup(this);
    // This policy lets both items be unticked, as ShowSettings needs when the language is neither
    // of the two; a strictly exclusive group would hold on to the last tick.
    languages->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* language : {Magyar1, Angol1}) {
        language->setCheckable(true);
        languages->addAction(language);
    }
    Hetfotol1 = item("Hetfotol1", Text(TText::MondayWeeksItem), [this](bool) { MondayWeeks(); });
    Hetfotol1->setCheckable(true);
    Csengetes1 = item("Csengetes1", Text(TText::TimesCaption), [this](bool) { LessonTimes(); });
    Tanev1 = item("Tanev1", Text(TText::SchoolYearCaption), [this](bool) { SchoolYear(); });
    DayChange1 = item("DayChange1", Text(TText::DayChangeItem), [this](bool) { DayChange(); });
    // F2 opens a cell's editor in edit mode, where the item is off and so is its key.
    DayChange1->setShortcut(QKeySequence(Qt::Key_F2));
    DayChange1->setShortcutContext(Qt::WindowShortcut);
    // A shortcut is heard only through a widget that holds its action, and the popup may not exist
    // yet, so the window holds it too.
    window->addAction(DayChange1);
    Nyomtatas1 = item("Nyomtatas1", Text(TText::PrintCaption), [this](bool) { Print(false); });
    PdfMentes1 = item("PdfMentes1", Text(TText::PdfCaption), [this](bool) { Print(true); });
    Naptar1 = item("Naptar1", Text(TText::CalendarCaption), [this](bool) { Calendar(); });
    KeptCalendar1 = item("KeptCalendar1", Text(TText::KeepCalendarItem), [this](bool on) { KeepCalendar(on); });
    KeptCalendar1->setCheckable(true);
    TanevNyomtatas1 = item("TanevNyomtatas1", Text(TText::PrintYearCaption), [this](bool) { PrintYear(false); });
    TanevPdf1 = item("TanevPdf1", Text(TText::PdfYearCaption), [this](bool) { PrintYear(true); });
}

// Builds the popup on the first call and returns the same one afterwards.
QMenu* TMenuActions::Menu() {
    if (PopupMenu1) return PopupMenu1;
    PopupMenu1 = new QMenu(Window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Magyar1, Angol1, Hetfotol1, Csengetes1, Tanev1});
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(DayChange1);
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({Nyomtatas1, PdfMentes1, Naptar1, KeptCalendar1, TanevNyomtatas1, TanevPdf1});
    PopupMenu1->addSeparator();
    // These actions stay with Sharing, which also sets their captions; the menu only lists them.
    PopupMenu1->addActions({Sharing.PublishItem(), Sharing.FollowItem(), Sharing.CheckNowItem()});
    PopupMenu1->addSeparator();
    StartAtLogin1 = PopupMenu1->addAction(Text(TText::StartAtLogin));
    StartAtLogin1->setObjectName(QStringLiteral("StartAtLogin1"));
    StartAtLogin1->setCheckable(true);
    connect(StartAtLogin1, &QAction::triggered, this, [this](bool on) {
        // Qt has already flipped the tick when this runs, so it is set again from what
        // SetStartAtLogin returns.
        Handlers.Handle([this, on] { StartAtLogin1->setChecked(Services.SetStartAtLogin(on)); });
    });
    // Another program, or the tray's item, may have changed it since.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        StartAtLogin1->setChecked(AutostartEnabled());
        KeptCalendar1->setChecked(KeptCalendarOn());
    });
    return PopupMenu1;
}

void TMenuActions::PopupAt(const QPoint& place, bool fromKeyboard) {
    QMenu* menu = Menu();
    // The call returns without waiting for a choice, so the first item can be lit once the menu is
    // open.
    menu->popup(place);
    // From the keyboard the first item is lit at once, as on Windows, and a screen
    // reader reads it out.
    if (fromKeyboard) menu->setActiveAction(menu->actions().first());
}

void TMenuActions::ShowTexts(const TWindowTexts& texts) {
    auto text = [&texts](TText id) { return FromAnsi(texts[id]); };
    Nyomtatas1->setText(text(TText::PrintCaption));
    PdfMentes1->setText(text(TText::PdfCaption));
    Hetfotol1->setText(text(TText::MondayWeeksItem));
    Csengetes1->setText(text(TText::TimesCaption));
    Naptar1->setText(text(TText::CalendarCaption));
    Tanev1->setText(Text(TText::SchoolYearCaption));
    TanevNyomtatas1->setText(Text(TText::PrintYearCaption));
    TanevPdf1->setText(Text(TText::PdfYearCaption));
    DayChange1->setText(Text(TText::DayChangeItem));
    KeptCalendar1->setText(Text(TText::KeepCalendarItem));
    // Null until Menu() has run, which gives the item its caption in the language of that moment.
    if (StartAtLogin1) StartAtLogin1->setText(Text(TText::StartAtLogin));
    Sharing.ShowTexts();
}

void TMenuActions::ShowSettings(const std::string& language, bool mondayWeeks, bool schoolYear) {
    Hetfotol1->setChecked(mondayWeeks);
    Magyar1->setChecked(language == "Magyar");
    Angol1->setChecked(language == "English");
    // The year's page needs a year.
    TanevNyomtatas1->setEnabled(schoolYear);
    TanevPdf1->setEnabled(schoolYear);
}

void TMenuActions::ShowEditing(bool editing) { DayChange1->setEnabled(!editing); }

// Shows at once outside edit mode, when editing ends in it.
void TMenuActions::Language(const char* name) {
    SaveLanguage(name);
    Handlers.RequestRefresh();
}

// Like the language items.
void TMenuActions::MondayWeeks() {
    // Already the new state, since Qt flips the tick before the handler runs.
    const bool checked = Hetfotol1->isChecked();
    try {
        SaveMondayWeeks(checked);
    } catch (...) {
        Hetfotol1->setChecked(!checked); // the check mark tells what is saved
        throw;
    }
    Handlers.RequestRefresh();
    UpdateKeptCalendar(Handlers.Messages, Document, Now());
}

void TMenuActions::LessonTimes() {
    const std::optional<TLessonTimes> saved = EditLessonTimes(Window, Handlers.Messages, Csengetes1->text());
    if (!saved) return;
    const TMoment now = Now();
    // The window goes first because it puts the new times into the document, which the steps after
    // it read. No refresh is requested, so this also shows without one.
    View.LessonTimesSaved(*saved);
    Services.Check();
    Services.ShowLessonsInTray(now);
    UpdateKeptCalendar(Handlers.Messages, Document, now);
    Sharing.PublishSaved(now); // followers go by the publisher's bells
}

// Shows at once outside edit mode, when editing ends in it, as the week rule does.
void TMenuActions::SchoolYear() {
    // The publication's school year is the one in use: the user's own would not show.
    const std::string followed = Document.FollowedSet;
    // RefuseEditing comes last, so it is asked only when the followed set really holds a school
    // year; without one, the user's own year can still be edited.
    if (!followed.empty() && QFile::exists(QFile::decodeName(JoinPath(followed, PublishedYear).c_str())) &&
        Sharing.RefuseEditing())
        return;
    if (!EditSchoolYear(Window, Handlers.Messages, Tanev1->text(), SchoolYearPath(Document.DataFile()), View.ShownDay()))
        return;
    const TMoment now = Now();
    Handlers.RequestRefresh();
    UpdateKeptCalendar(Handlers.Messages, Document, now);
    Sharing.PublishSaved(now); // its calendar by the year as saved
}

void TMenuActions::DayChange() {
    if (Editor.Editing()) return;
    TGridCell cell = View.KeyboardCell();
    // A negative column means no cell has the keyboard; the first lesson of the first day stands
    // in.
    if (cell.Column < 0) cell = {0, 0};
    // Columns count from 0 and weekdays from 1: column 2 asks for weekday 3 under the letter
    // shown, starting at that column's date.
    const std::vector<TDate> dates =
        Document.Calendar().DatesTeaching(View.CellDate(cell.Column), {View.ShownWeek(), cell.Column + 1}, OfferedDates);
    if (dates.empty()) return; // no date ahead teaches that day
    // Read again: another window may have saved changes since.
    const std::string file = DayChangesFile(Document.DataFile());
    const TDayChangeMap saved = ReadDayChanges(file).Days;
    std::vector<TDayChangeDate> offered;
    for (const TDate& date : dates) {
        // No value means no change is saved for this lesson on that date, which is kept apart from
        // a change whose text is empty.
        const std::optional<std::string> change = ChangeOf(saved, date, cell.Row);
        offered.push_back({ToQDate(date), change ? std::optional<QString>(FromAnsi(*change)) : std::nullopt});
    }
    TDayChangeDialog dialog(Window, DialogTitle(DayChange1->text()), cell.Row, View.CellText(cell.Column, cell.Row),
                            std::move(offered));
    if (dialog.exec() != QDialog::Accepted) return;
    const TDayChangeChoice choice = dialog.Choice();
    const TMoment now = Now();
    // Only the one change is handed over, not the map read above, which may be out of date by the
    // time the dialog closes.
    SetDayChange(file, FromQDate(choice.Date), cell.Row,
                 choice.Change ? std::optional<std::string>(ToAnsi(*choice.Change)) : std::nullopt, now.Date);
    View.DayChangesSaved(now);
    Services.Check(); // reminders follow the change
    Services.ShowLessonsInTray(now);
    UpdateKeptCalendar(Handlers.Messages, Document, now);
    Sharing.PublishSaved(now);
}

void TMenuActions::Print(bool pdf) {
    // Takes both weeks whichever is shown, including what is typed but not yet saved.
    const TPrintedPage page = PrintedPage(Document, Editor.TableAsItStands(), Now().Date);
    if (pdf)
        PrintModule().SaveTimetablePdf(Window, page, PdfMentes1->text());
    else
        PrintModule().PrintTimetable(Window, page, PdfMentes1->text());
}

void TMenuActions::PrintYear(bool pdf) {
    // ShowSettings greys the items by the last refresh; this asks the document itself, as the page
    // cannot be made without a year.
    if (!Document.Year) return;
    const TPrintedYear page = YearOfPrint(Document.Calendar(), Now().Date);
    if (pdf)
        PrintModule().SaveSchoolYearPdf(Window, page, TanevPdf1->text());
    else
        PrintModule().PrintSchoolYear(Window, page, TanevPdf1->text());
}

void TMenuActions::Calendar() {
    // The export gets the table as it stands, typed cells included, whereas the kept calendar is
    // given the document alone.
    ExportTimetableCalendar(Window, Handlers.Messages, Document, Editor.TableAsItStands(), Naptar1->text(), Now());
}

void TMenuActions::KeepCalendar(bool on) {
    bool done = false;
    try {
        // The tick has already changed to on. If the choice is not carried through, it goes back:
        // ticking and then cancelling gives on = true, so the item is set to false. After an
        // exception the outcome is unknown, so the tick is read from the settings instead.
        done = ChooseKeptCalendar(Window, Handlers.Messages, Document, on, KeptCalendar1->text(), Now());
    } catch (...) {
        KeptCalendar1->setChecked(KeptCalendarOn()); // the check mark tells what is saved
        throw;
    }
    if (!done) KeptCalendar1->setChecked(!on);
}

// Settings that cannot be read count as off, so opening the menu does not fail on them, and in
// KeepCalendar such a read error does not replace the one being rethrown.
bool TMenuActions::KeptCalendarOn() {
    try {
        return LoadKeptCalendar().On;
    } catch (const EIniReadError&) {
        return false;
    }
}
