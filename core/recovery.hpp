// Typing that could not be saved or asked about (the program was ended by a signal, the
// desktop session or a lost display) is kept in a recovery file beside the data file,
// or, where that folder cannot take it, in the user's state folder, for the next start
// to offer back. The file names the user who wrote it and holds the data file's bytes
// the edit began from, so that a restored edit still asks before overwriting a save
// made since.
#pragma once

#include "program_paths.hpp"
#include "texts.hpp"
#include "timetable.hpp"

#include <optional>
#include <string>

struct TKeptTyping {
    TTimetable Work{};
    std::optional<std::string> Base; // the data file as the edit began; none when there was none
};

// "<data file>.recovery"; empty when there is no data file name.
std::string RecoveryFileName(const std::string& dataFile);
// $XDG_STATE_HOME/pelvanto/ (~/.local/state) and the data file's full path, with '%'
// and '/' written as %25 and %2F, then ".recovery"; empty without a home or a name.
std::string StateRecoveryFileName(const std::string& dataFile, const TEnvironment& env = SystemEnvironment);

// Beside the data file when that can be written (never through a link, never into a file
// of another user's), else in the state folder. Returns the file written. Throws
// EFileError when neither can be written.
std::string WriteRecovery(const std::string& dataFile, const TKeptTyping& kept,
                          const TEnvironment& env = SystemEnvironment);

enum class TRecoveryState {
    None,    // nothing kept
    Offered, // the user's own typing, newer than the data file
    Refused, // a file there that is not to be restored: Why says why
};
struct TFoundRecovery {
    TRecoveryState State = TRecoveryState::None;
    std::string File;
    TKeptTyping Kept;
    TText Why{}; // RecoveryOfAnother, RecoveryNotATimetable, RecoveryOlder or RecoveryNotPlain
};
// Looks beside the data file, then in the state folder. Reads no more than a recovery
// file can hold, and never waits on a FIFO or device.
TFoundRecovery FindRecovery(const std::string& dataFile, const TEnvironment& env = SystemEnvironment);
// Removes the file, or the empty folder, of that name (a link itself, never what it names).
void RemoveRecoveryFile(const std::string& file);

// The file's exact size: a tag, the writer's user id, whether a base follows, the base
// and the kept record.
constexpr std::size_t RecoveryFileSize = 8 + 4 + 1 + 2 * sizeof(TTimetable);
