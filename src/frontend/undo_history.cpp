// The undo ring.
#include "frontend/undo_history.h"

#include "process_state.h"

#include <cstdio>
#include <cstdlib>

// Keeps game states on a stack laid over a ring: saving and undoing move both counters together
// until the ring is full, after which only head grows. Clearing resets just the counters, since
// old slots are then unreachable.
void clear_undo_history() {
    undo_history.count = 0;
    undo_history.head  = 0;
}

void push_undo() {
    UndoSlot& slot = undo_history.slots[undo_history.head % UNDO_SLOTS];
    slot.position  = game_position;
    slot.settings  = engine_settings;
    // After 200 saves head is 200 but count stays 160, the oldest 40 states being overwritten.
    if (undo_history.count < UNDO_SLOTS) {
        ++undo_history.count;
    }
    ++undo_history.head;
}

int pop_undo() {
    if (undo_history.head <= 0) {
        return -1;
    }
    if (undo_history.count <= 0) {
        // More than 160 plies saved and 160 already taken back: the older states are gone.
        if (xboard_mode) {
            std::printf("telluser I cannot undo more than %d moves!\n", UNDO_SLOTS);
            std::fflush(stdout);
            std::exit(0);
        }
        std::printf("I cannot undo more than %d moves!\n", UNDO_SLOTS);
        std::fflush(stdout);
        return -1;
    }
    // Head names the next free slot, so it steps back before reading: 161 becomes 160, which is
    // slot 0.
    --undo_history.head;
    const UndoSlot& slot = undo_history.slots[undo_history.head % UNDO_SLOTS];
    game_position        = slot.position;
    shorten_game_text(game_move_text, 1);
    engine_settings = slot.settings;
    --undo_history.count;
    return 0;
}
