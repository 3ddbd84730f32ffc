// What the program entry does before its window opens.
#pragma once

#include "program_paths.hpp"

#include <string>

class TMessageBoxes;

// Chooses the places of the program's files (program_paths.hpp) and prepares them:
// the user's folders, and on installed mode's first start the timetable beside the
// program. False, after one error box that says why, when installed mode cannot run for
// this user; nothing has been written then.
bool SetUpProgramPaths(const std::string& programDir, const TEnvironment& env, TMessageBoxes& messages);

// A program started in the background leaves a mark in the user's runtime folder
// ($XDG_RUNTIME_DIR/pelvanto-background, its process id), so that a normal start asks
// the session bus for it only when one is likely to run.
void MarkBackgroundProgram();
void UnmarkBackgroundProgram();
bool BackgroundProgramRuns();
