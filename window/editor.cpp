#include "editor.hpp"

#include "document.hpp"

#include "calendar_menu.hpp"
#include "cp1250.hpp"
#include "handlers.hpp"
#include "message_boxes.hpp"
#include "recovery.hpp"
#include "settings.hpp"
#include "sharing.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>

TEditor::TEditor(TEditView& view, QWidget* window, THandlers& handlers, TSharing& sharing, TDocument& document,
                 TClock clock)
    : QObject(window), View(view), Window(window), Handlers(handlers), Sharing(sharing), Document(document),
      Now(std::move(clock)) {}

TTimetable TEditor::TableAsItStands() const { return Edit ? View.WithGrid(Edit->Work) : Document.Stored; }

void TEditor::Enter() {
    if (Sharing.RefuseEditing()) return;
    std::optional<std::string> fileBytes = PeekTimetable(Document.DataFile());
    if (fileBytes && RecordFromBytes(*fileBytes, Document.Stored)) View.ShowWeek(View.ShownWeek(), Document.Stored);
    Edit = std::make_unique<TEditSession>(Document.DataFile(), Document.Stored, std::move(fileBytes));
    View.ShowEditControls(true);
    QCoreApplication::processEvents();
    if (Edit) Edit->History.Start(State()); // unless a queued click ended it already
}

void TEditor::Leave() {
    Edit->Work = View.WithGrid(Edit->Work);
    TTimetable& work = Edit->Work;
    if (IsWeekEmpty(work, 'A') && IsWeekEmpty(work, 'B')) {
        Handlers.Messages.Plain(Text(TText::BothWeeksEmpty));
        return;
    }
    const QString editingTitle = Window->windowTitle();
    const TTimetable edited = work;
    View.ShowEditControls(false);
    Window->setWindowTitle(Text(TText::ProgramTitle));
    if (IsWeekEmpty(work, 'A'))
        ::CopyWeek(work, 'B', 'A');
    else if (IsWeekEmpty(work, 'B'))
        ::CopyWeek(work, 'A', 'B');

    // Nothing is lost: back to editing, as the user left it, to try again.
    auto backToEditing = [&] {
        work = edited;
        View.ShowEditControls(true);
        Window->setWindowTitle(editingTitle);
    };
    const bool save = Edit->Modified && Handlers.Messages.Confirm(Text(TText::SaveQuestion));
    const TMoment now = Now(); // once answered: the question can stand open across midnight
    if (save) {
        try {
            if (!MayOverwriteDataFile()) return backToEditing();
            WriteTimetable(Document.DataFile(), work);
        } catch (const EInOutError& error) {
            // Unconfirmed but in place: the file is this edit's now.
            if (error.Text == TText::NotSynced) Edit->FileNowHolds(work);
            backToEditing();
            throw;
        } catch (...) {
            backToEditing();
            throw;
        }
        Document.Stored = work;
        Sharing.PublishSaved(now);
    }
    const std::unique_ptr<TEditSession> ended = std::move(Edit); // the window is out of edit mode
    if (!save) View.ShowWeek(View.ShownWeek(), Document.Stored);
    ended->DropRecovery();
    QCoreApplication::processEvents();
    Handlers.RequestRefresh();
    UpdateKeptCalendar(Handlers.Messages, Document, now); // the timetable, the letters or the parity may be new
}

bool TEditor::DropUntouched() {
    if (!Edit || Edit->Modified) return false;
    const TTimetable work = View.WithGrid(Edit->Work);
    if (!IsWeekEmpty(work, 'A') || !IsWeekEmpty(work, 'B')) return false;
    const std::unique_ptr<TEditSession> ended = std::move(Edit);
    View.ShowEditControls(false);
    Window->setWindowTitle(Text(TText::ProgramTitle));
    ended->DropRecovery();
    return true;
}

void TEditor::ShowOtherWeek() {
    const char other = OtherWeek(View.ShownWeek());
    if (!Edit) return View.ShowWeek(other, Document.Stored);
    Edit->Work = View.WithGrid(Edit->Work);
    View.ShowWeek(other, Edit->Work);
    Record();
}

void TEditor::CopyWeek(char from, char to) {
    if (!Edit) return;
    ::CopyWeek(Edit->Work, from, to);
    if (View.ShownWeek() == to) View.ShowWeek(to, Edit->Work);
    Record();
}

TEditState TEditor::State() const { return {Edit->Work, View.ShownWeek(), View.Cells()}; }

void TEditor::ShowState(const TEditState& state) {
    Edit->Work = state.Work;
    View.ShowWeek(state.Week, Edit->Work);
    View.SetCells(state.Cells);
}

void TEditor::Record() {
    if (Edit) Edit->History.Record(State());
}

// What set Modified was the user's own change, and after that is undone the save
// question still comes.
void TEditor::Undo() {
    if (!Edit) return;
    if (const TEditState* state = Edit->History.Undo()) ShowState(*state);
}

void TEditor::Redo() {
    if (!Edit) return;
    if (const TEditState* state = Edit->History.Redo()) ShowState(*state);
}

bool TEditor::CloseQuery() {
    if (!Edit) return true;
    // Asked even when the language file cannot be read any more.
    QString question = TextOrBuiltIn(TText::CloseQuestion);
    if (question.isEmpty()) question = FromAnsi(BuiltInText(TText::CloseQuestion));
    return Handlers.Messages.Confirm(question, TMessageBoxes::TAnswer::No); // Enter keeps the edits
}

bool TEditor::MayClose(bool visible) {
    bool canClose = SessionEnds || !visible;
    if (!canClose) Handlers.Handle([&] { canClose = CloseQuery(); });
    if (canClose && !SessionEnds && Edit) Edit->DropRecovery();
    return canClose;
}

// No locking: two windows on one file each simply ask before writing over what the
// other saved.
bool TEditor::MayOverwriteDataFile() {
    return Edit->FileUnchanged() ||
           Handlers.Messages.Confirm(Text(TText::OverwriteQuestion), TMessageBoxes::TAnswer::No);
}

void TEditor::KeepTyping() {
    if (!Edit || !Edit->Modified) return;
    try {
        // While leaving edit mode the grid is taken in already, and may show a week
        // that was empty when the other was copied over it.
        Edit->Keep(View.CellEditorOpen() ? View.WithGrid(Edit->Work) : Edit->Work);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pelvanto: the typing could not be kept: %s\n", error.what());
    }
}

bool TEditor::SessionEnding(const std::function<bool()>& mayAsk) {
    if (IsModified() && mayAsk()) {
        bool canClose = false;
        Handlers.Handle([&] { canClose = CloseQuery(); });
        if (!canClose) return false;
        if (Edit) Edit->DropRecovery(); // the user let the typing go
    } else {
        KeepTyping();
    }
    SessionEnds = true;
    qApp->installEventFilter(this);
    return true;
}

// A key or a button pressed in the window after the session's end was answered: the
// end did not come (another program cancelled it), and closing asks again.
bool TEditor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (SessionEnds && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == Window) {
        SessionEnds = false;
        qApp->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

// A recovery file that is not this user's own typing, newer than the data file, is never
// taken as it: it is named, and may be removed, so that it is not met at every start.
void TEditor::OfferRecovery() {
    const TFoundRecovery found = FindRecovery(Document.DataFile());
    if (found.State == TRecoveryState::None) return;
    const QString file = QString::fromLocal8Bit(found.File.c_str());
    if (found.State == TRecoveryState::Refused) {
        if (Handlers.Messages.Confirm(FillIn(Text(TText::RecoveryRefused), {file, Text(found.Why)}),
                                      TMessageBoxes::TAnswer::No))
            RemoveRecoveryFile(found.File);
        return;
    }
    if (!Handlers.Messages.Confirm(Text(TText::RestoreQuestion))) return RemoveRecoveryFile(found.File);
    if (!Edit) Enter();
    if (!Edit) return;
    Edit->Restore(found.Kept, found.File); // kept until its typing is saved or let go
    View.ShowWeek(View.ShownWeek(), Edit->Work);
    Edit->History.Start(State());
}
