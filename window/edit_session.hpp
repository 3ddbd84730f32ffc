// One edit of the timetable, from the moment edit mode begins to the save or the drop:
// what is being edited, apart from how the window shows it. The window is in edit mode
// exactly while it holds one.
#pragma once

#include "edit_history.hpp"
#include "recovery.hpp"
#include "timetable.hpp"

#include <optional>
#include <string>

class TEditSession {
public:
    // Begins from the data file as it is now: its bytes (none when it cannot be read) are
    // remembered, so that a save can tell whether another program wrote it meanwhile.
    TEditSession(std::string dataFile, const TTimetable& start, std::optional<std::string> fileBytes);

    TTimetable Work;       // the working copy of both weeks
    TEditHistory History;  // every state of it since the edit began
    bool Modified = false; // the user changed a cell's text

    // Whether the data file still holds what the edit began from, or is gone: a save
    // may then write without asking.
    bool FileUnchanged() const;
    // The typing goes to the recovery file, for the next start to offer back. Never
    // throws: it runs where nothing can be told to the user but the standard error.
    void Keep(const TTimetable& typed) noexcept;
    // The edit goes on from typing kept in the recovery file, which stays until it is let
    // go, and from the bytes that edit began from, so that a save made since is not
    // overwritten unasked.
    void Restore(const TKeptTyping& kept, std::string recoveryFile);
    // The data file holds this table now, though its save was not confirmed: saving again
    // asks no question about another program's save.
    void FileNowHolds(const TTimetable& table);
    // The recovery file this edit wrote or was restored from is removed.
    void DropRecovery();

private:
    std::string File;
    std::optional<std::string> StartBytes;
    std::string OwnRecovery;
};
