// Undo history: a ring of 160 saved positions with their settings. Slot `head` mod 160 is
// written by the next save; `count` is how many slots can still be restored. Static, no
// allocation; emptied by every new game.
#pragma once

#include "board/position.h"
#include "frontend/engine_settings.h"

#include <cstdint>

constexpr int UNDO_SLOTS = 160;

struct UndoSlot {
    Position position;
    EngineSettings settings;
};

struct UndoHistory {
    UndoSlot slots[UNDO_SLOTS];
    int32_t count;
    int32_t head;
};

// Empties the history (count and head 0).
void clear_undo_history();

// Saves the game position and the settings.
void push_undo();

// Restores the last save into the game position and the settings and shortens the game's
// move text by one move; returns 0, or -1 when nothing was restored. At the 160-ply limit
// prints the limit message; in xboard mode it then ends the program with status 0.
int pop_undo();
