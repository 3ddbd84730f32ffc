// The window's part in never losing what was typed or stored: another program's save
// during an edit, and the ends of the program that come from outside the window.
#include "main_form.hpp"

#include "calendar.hpp"
#include "language.hpp"
#include "cp1250.hpp"
#include "message_boxes.hpp"
#include "recovery.hpp"
#include "settings.hpp"
#include "grid/string_grid.hpp"

#include <cstdio>

// Another window may have saved since this one showed the file: the edit starts from
// the file as it is now.
void TForm1::ReadDataFileForEdit() {
    EditStart = PeekTimetable(DataFileName);
    if (EditStart && RecordFromBytes(*EditStart, StoredTable)) ShowWeek(ShownWeek(), StoredTable);
}

// No locking: two windows on one file (on one computer or on a shared folder) each
// simply ask before writing over what the other saved. A file that is gone holds no
// one's work; the write says whatever keeps it from being made again.
bool TForm1::MayOverwriteDataFile() {
    const std::optional<std::string> now = PeekTimetable(DataFileName);
    return !now || now == EditStart || Messages.Confirm(Text(TText::OverwriteQuestion), TMessageBoxes::TAnswer::No);
}

TTimetable TForm1::WorkingCopy() const {
    // Leaving edit mode has taken the grid in already.
    return dsiplord->Editing() ? WithGrid(WorkTable) : WorkTable;
}

// The grid's own state is read, not the language texts that tell the mode: this runs
// at the very end, where a language file that cannot be read must not stop it.
void TForm1::KeepTyping() {
    if (!Modified) return;
    try {
        WriteRecovery(DataFileName, WorkingCopy());
        OwnRecovery = RecoveryFileName(DataFileName);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pelvanto: the typing could not be kept: %s\n", error.what());
    }
}

bool TForm1::SessionEnding(const std::function<bool()>& mayAsk) {
    if (Modified && dsiplord->Editing() && mayAsk()) {
        bool canClose = false;
        Handle([&] { FormCloseQuery(canClose); });
        if (!canClose) return false;
        DropRecovery(); // the user let the typing go
    } else {
        KeepTyping();
    }
    SessionEnds = true;
    return true;
}

void TForm1::OfferRecovery() {
    TTimetable kept;
    if (!ReadRecovery(DataFileName, kept)) return;
    const std::string file = RecoveryFileName(DataFileName);
    if (!Messages.Confirm(Text(TText::RestoreQuestion))) return RemoveRecovery(DataFileName);
    if (!InEditMode()) EnterEditMode();
    WorkTable = kept;
    ShowWeek(ShownWeek(), WorkTable);
    Modified = true;
    History.Start(EditState());
    OwnRecovery = file; // kept until its typing is saved or let go
}

void TForm1::DropRecovery() {
    if (!OwnRecovery.empty()) std::remove(OwnRecovery.c_str());
    OwnRecovery.clear();
}
