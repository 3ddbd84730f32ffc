// Edit mode's undo and redo: every state the timetable was in since edit mode began,
// whole, so that any kind of change goes back the same way.
#pragma once

#include "timetable.hpp"

#include <QStringList>
#include <vector>

struct TEditState {
    TTimetable Work{}; // the working copy
    char Week = 'A';   // the week shown
    QStringList Cells; // the grid's texts, by column, then row: typing not yet in Work
    bool operator==(const TEditState& other) const;
};

class TEditHistory {
public:
    void Start(const TEditState& state); // edit mode begins in this state
    // The state after a change; the same state again is no step. Ignored outside edit
    // mode. A change after an undo drops what could have been redone.
    void Record(const TEditState& state);
    // The state to go back (or forward) to, or null at either end and outside edit mode.
    const TEditState* Undo();
    const TEditState* Redo();

private:
    std::vector<TEditState> States;
    std::size_t Now = 0; // the index of the state the window is in
};
