// Where the program keeps its files. A program in a folder of its own keeps them beside
// itself, as it always has (folder mode). A program installed for everyone, where its
// user cannot write, keeps the settings and the timetable in the user's own folders and
// finds the language file among the installed data (installed mode).
#pragma once

#include "path_names.hpp"
#include "texts.hpp"

#include <functional>
#include <stdexcept>
#include <string>

// The places of the program's three files. Set once by the program entry.
struct TProgramPaths {
    std::string SettingsFile;    // pelvanto.ini
    std::string DefaultDataFile; // DBFN written at the first run
    std::string LanguageFile;    // nyelv.ini, read only
};
// All three beside the program, in the directory given (no trailing separator).
TProgramPaths PathsBeside(const std::string& dir);
void SetProgramPaths(TProgramPaths paths);
const TProgramPaths& ProgramPaths();
std::string SettingsFileName();
// The folder that holds the settings file: a relative DBFN is read against it.
std::string SettingsDir();


// Looks up one environment variable; empty when it is not set.
using TEnvironment = std::function<std::string(const std::string& name)>;

// The process's environment; HOME, when unset, comes from the password database.
std::string SystemEnvironment(const std::string& name);

// Installed mode cannot run for this user: there is no home to keep the files in, or
// a folder there is not the user's own. what() says which folder and why.
class EProgramPathsError : public EWordedError {
public:
    using EWordedError::EWordedError;
};

// Folder mode when programDir (no trailing separator) holds pelvanto.ini, or when the
// user may write to it and it is not an installed layout (a bin folder whose language
// file lies in ../share/pelvanto instead of beside the program). Otherwise installed mode:
//   settings  $XDG_CONFIG_HOME/pelvanto/pelvanto.ini   (~/.config)
//   timetable $XDG_DATA_HOME/pelvanto/timetable.dat    (~/.local/share)
//   language  beside the program, else ../share/pelvanto/nyelv.ini, else the first
//             pelvanto/nyelv.ini in $XDG_DATA_DIRS (/usr/local/share:/usr/share).
// Installed mode never falls back to the program's folder: without an absolute home it
// throws EProgramPathsError, as it does when one of the two pelvanto folders exists and
// belongs to another user or may be written by another user (another user could plant
// links there that make the program write to this user's files).
TProgramPaths ChooseProgramPaths(const std::string& programDir, const TEnvironment& env);

// Creates the missing folders above the settings file and the default timetable, each
// with mode 0700; folders that exist keep their modes. A folder that cannot be made is
// left for the first write there to report.
void MakeUserFolders(const TProgramPaths& paths);

// On installed mode's first start (no settings file yet), a timetable that lies beside
// the program (a copy on a read-only medium) becomes the user's, when the user has none:
// it is copied there, and the original is left as it is. Throws EFileError when it cannot
// be read or copied.
void AdoptTimetableBeside(const std::string& programDir, const TProgramPaths& paths);
