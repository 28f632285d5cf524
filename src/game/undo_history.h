// Undo history: a ring of 160 saved positions with their settings and the length of the
// move text at that moment. Slot `head` mod 160 is written by the next save; `count` is how
// many slots can still be restored. Static, no allocation; emptied by every new game.
#pragma once

#include "board/position.h"
#include "core/engine_settings.h"

#include <cstdint>

constexpr int UNDO_SLOTS = 160;

struct UndoSlot {
    Position position;
    EngineSettings settings;
    int32_t move_text_length;  // restoring it keeps the move text in step with the position
};

struct UndoHistory {
    UndoSlot slots[UNDO_SLOTS];
    int32_t count;
    int32_t head;
};

// What an undo did.
enum class UndoStatus {
    DONE,     // the last save was restored
    NOTHING,  // nothing had been saved
    LIMIT,    // more than 160 plies back: the older states are gone
};

// Empties `undo` (count and head 0).
void clear_undo_history(UndoHistory& undo);

// Saves `position`, `settings` and `move_text_length` in the next slot of `undo`.
void save_undo_slot(UndoHistory& undo, const Position& position, const EngineSettings& settings,
                    int32_t move_text_length);

// Takes the last save out of `undo` into `slot`: DONE, NOTHING when nothing had been saved,
// LIMIT when the saves older than the ring are gone (then nothing changes).
UndoStatus take_undo_slot(UndoHistory& undo, UndoSlot& slot);
