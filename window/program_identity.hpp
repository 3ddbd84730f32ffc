// How the desktop knows the program: its name on the task bar, its desktop entry and
// its icon, which is built into the program so that every copy of it shows it.
#pragma once

// Call once the application object exists, before the first window opens.
void SetProgramIdentity();
