// The undo ring of the game.
#include "session/undo_history.h"

#include "session/game.h"

#include <cstdio>

void clear_undo_history() {
    game.undo.count = 0;
    game.undo.head  = 0;
}

// Saves the current position with the settings passed in, not with `game.settings`; pop_undo later
// writes them into `game.settings`.
void push_undo(const EngineSettings& settings) {
    // `head` is never wrapped, only the slot index is, so a full ring overwrites its oldest
    // snapshot.
    UndoSlot& slot        = game.undo.slots[game.undo.head % UNDO_SLOTS];
    slot.position         = game.position;
    slot.settings         = settings;
    slot.move_text_length = game.move_text.length;
    if (game.undo.count < UNDO_SLOTS) {
        ++game.undo.count;
    }
    ++game.undo.head;
}

UndoStatus pop_undo() {
    if (game.undo.head <= 0) {
        return UndoStatus::NOTHING;
    }
    // `head` above 0 with `count` at 0 means the older snapshots were overwritten: after
    // UNDO_SLOTS + 2 pushes and UNDO_SLOTS pops, `head` is 2 and `count` 0.
    if (game.undo.count <= 0) {
        std::printf(xboard_protocol() ? "telluser I cannot undo more than %d moves!\n"
                                      : "I cannot undo more than %d moves!\n",
                    UNDO_SLOTS);
        std::fflush(stdout);
        return UndoStatus::LIMIT;
    }
    --game.undo.head;
    const UndoSlot& slot  = game.undo.slots[game.undo.head % UNDO_SLOTS];
    game.position         = slot.position;
    game.settings         = slot.settings;
    game.move_text.length = slot.move_text_length;
    --game.undo.count;
    return UndoStatus::DONE;
}
