/*
 * Keeps whole states in a list with an index: Undo and Redo only move the index, Record cuts off
 * what lies ahead and appends.
 */
#include "edit_history.hpp"

#include <cstring>

bool TEditState::operator==(const TEditState& other) const {
    return std::memcmp(&Work, &other.Work, sizeof Work) == 0 && Week == other.Week && Cells == other.Cells;
}

void TEditHistory::Start(const TEditState& state) {
    States = {state};
    Now = 0;
}

void TEditHistory::Record(const TEditState& state) {
    if (States.empty() || States[Now] == state) return;
    States.resize(Now + 1);
    States.push_back(state);
    ++Now;
}

// The pointer leads into States, so it holds only until the next Start or Record.
const TEditState* TEditHistory::Undo() { return Now > 0 ? &States[--Now] : nullptr; }

const TEditState* TEditHistory::Redo() { return Now + 1 < States.size() ? &States[++Now] : nullptr; }
