// Where the program keeps its files. A program in a folder of its own keeps them beside
// itself, as it always has (folder mode). A program installed for everyone, where its
// user cannot write, keeps the settings and the timetable in the user's own folders and
// finds the language file among the installed data (installed mode).
#pragma once

#include "settings.hpp"

#include <functional>
#include <string>

// Looks up one environment variable; empty when it is not set.
using TEnvironment = std::function<std::string(const std::string& name)>;

// The process's environment; HOME, when unset, comes from the password database.
std::string SystemEnvironment(const std::string& name);

// Folder mode when programDir (no trailing separator) holds pelvanto.ini, or when the
// user may write to it and it is not an installed layout (a bin folder whose language
// file lies in ../share/pelvanto instead of beside the program). Otherwise installed mode:
//   settings  $XDG_CONFIG_HOME/pelvanto/pelvanto.ini   (~/.config)
//   timetable $XDG_DATA_HOME/pelvanto/timetable.dat    (~/.local/share)
//   language  beside the program, else ../share/pelvanto/nyelv.ini, else the first
//             pelvanto/nyelv.ini in $XDG_DATA_DIRS (/usr/local/share:/usr/share).
TProgramPaths ChooseProgramPaths(const std::string& programDir, const TEnvironment& env);

// Creates the missing folders above the settings file and the default timetable, each
// with mode 0700; folders that exist keep their modes. A folder that cannot be made is
// left for the first write there to report.
void MakeUserFolders(const TProgramPaths& paths);
