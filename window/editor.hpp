// Edit mode: the edit session with its undo history, its save, the recovery file and the
// desktop session's end. The window shows the edit through TEditView and holds no state
// of it: it is in edit mode exactly while the editor holds a session.
#pragma once

#include "calendar.hpp"
#include "edit_session.hpp"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class THandlers;
struct TDocument;
class TSharing;

// What an edit needs of the window that shows it.
class TEditView {
public:
    virtual char ShownWeek() const = 0;
    virtual void ShowWeek(char week, const TTimetable& table) = 0;
    // The buttons, the captions and the grid of one mode or the other.
    virtual void ShowEditControls(bool editing) = 0;
    // The table with the shown week as the grid holds it, open cell editors included.
    virtual TTimetable WithGrid(TTimetable table) const = 0;
    virtual bool CellEditorOpen() const = 0;
    // The grid's texts, by column, then row.
    virtual QStringList Cells() const = 0;
    virtual void SetCells(const QStringList& cells) = 0;

protected:
    ~TEditView() = default;
};

class TEditor : public QObject {
public:
    TEditor(TEditView& view, QWidget* window, THandlers& handlers, TSharing& sharing, TDocument& document,
            TClock clock);

    bool Editing() const { return Edit != nullptr; }
    const TEditSession* Session() const { return Edit.get(); }
    bool IsModified() const { return Edit && Edit->Modified; }
    // The timetable as it stands: as stored, or in edit mode as typed. Nothing is saved.
    TTimetable TableAsItStands() const;

    // Another window may have saved since this one showed the file: the edit starts from
    // the file as it is now.
    void Enter();
    // Asks whether to save what was typed; stays in edit mode when the save fails or the
    // user keeps the edit.
    void Leave();
    // Ends an edit that holds nothing, neither typed nor stored (the first start's empty
    // grid), without asking; false, and the edit stays, otherwise.
    bool DropUntouched();
    // The week button: the grid's typing goes into the working copy first.
    void ShowOtherWeek();
    void CopyWeek(char from, char to); // the copy buttons
    void Typed() { if (Edit) Edit->Modified = true; }
    // Undo and redo: the working copy, the week shown and the grid's texts as they were
    // after each change. Neither sets nor clears Modified.
    void Record();
    void Undo();
    void Redo();

    // Typing is never lost unasked: a recovery file left by an end that could not ask is
    // offered back.
    void OfferRecovery();
    // The window is about to close (a hidden one, of a background program, closes unasked):
    // false keeps it open, the user keeping the edit.
    bool MayClose(bool visible);
    // The desktop session is ending. Typing is asked about as a close asks, when mayAsk
    // (which asks the session's leave to) allows it, and otherwise kept in the recovery
    // file. False when the user stays: the session's end is then to be cancelled.
    bool SessionEnding(const std::function<bool()>& mayAsk);
    // The program is ending where no one can be asked: the typing goes to the recovery
    // file. Never throws.
    void KeepTyping();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEditView& View;
    QWidget* Window;
    THandlers& Handlers;
    TSharing& Sharing;
    TDocument& Document; // its stored timetable is what a save wrote
    TClock Now;
    std::unique_ptr<TEditSession> Edit;
    // The session's end has been answered for: closing asks no more, until the user acts
    // in the window again (another program may have cancelled the end).
    bool SessionEnds = false;
    TEditState State() const;
    void ShowState(const TEditState& state);
    bool MayOverwriteDataFile();
    bool CloseQuery();
};
