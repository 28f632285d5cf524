// The undo ring.
#include "game/undo_history.h"

// Keeps the latest saves in a ring, where `head` runs on past the ring size and is reduced only
// for indexing, while `count` stops at 160. After 170 saves, 160 undos succeed and leave head at
// 10.
void clear_undo_history(UndoHistory& undo) {
    undo.count = 0;
    undo.head  = 0;
}

void save_undo_slot(UndoHistory& undo, const Position& position, const EngineSettings& settings,
                    int32_t move_text_length) {
    UndoSlot& slot        = undo.slots[undo.head % UNDO_SLOTS];
    slot.position         = position;
    slot.settings         = settings;
    slot.move_text_length = move_text_length;
    if (undo.count < UNDO_SLOTS) {
        ++undo.count;
    }
    ++undo.head;
}

UndoStatus take_undo_slot(UndoHistory& undo, UndoSlot& slot) {
    if (undo.head <= 0) {
        return UndoStatus::NOTHING;
    }
    // A positive head with no count means older saves were overwritten, hence LIMIT.
    if (undo.count <= 0) {
        return UndoStatus::LIMIT;
    }
    --undo.head;
    slot = undo.slots[undo.head % UNDO_SLOTS];
    --undo.count;
    return UndoStatus::DONE;
}
