// A share that stops answering, as a network share does when its server goes away: while
// stalled, opening the manifest of the publication in that folder waits until released
// (at most 20 s). Stands in by defining the C library's openat in the test program.
#pragma once

#include <QString>

namespace StalledShare {

void Stall(const QString& folder);
void Release();
// Opens of the manifest since Stall, released or not, and whether one came from the window's thread.
int Opens();
bool OnWindowThread();

} // namespace StalledShare
