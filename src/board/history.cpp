// The draw bookkeeping after a move: the fifty-move counter, the repetition history and
// insufficient material; and the first entry of a new history.
#include "board/history.h"

#include <cstddef>
#include <cstring>

namespace {

inline int type_of(uint8_t code) {
    return code & TYPE_MASK;
}

// Nothing but bare kings and minor pieces that can never force or help a mate: at most one
// knight or bishop on the whole board, or bishops only, all on squares of one colour.
bool mate_impossible(const Position& pos) {
    int knights = 0, light_bishops = 0, dark_bishops = 0;
    for (int square = 0; square < 64; ++square) {
        switch (type_of(pos.board[square])) {
        case PAWN:
        case ROOK:
        case QUEEN:
            return false;
        case KNIGHT:
            ++knights;
            break;
        case BISHOP:
            if (((square & 7) + (square >> 3)) % 2 == 0) {
                ++dark_bishops;
            } else {
                ++light_bishops;
            }
            break;
        default:
            break;
        }
    }
    if (knights + light_bishops + dark_bishops <= 1) {
        return true;
    }
    return knights == 0 && (light_bishops == 0 || dark_bishops == 0);
}

// The position as a history entry: what two positions must share to repeat.
HistoryEntry entry_of(const Position& pos) {
    HistoryEntry entry;
    entry.moved_side = pos.side_to_move;
    std::memcpy(entry.board, pos.board, sizeof entry.board);
    entry.en_passant_file    = pos.en_passant_file;
    entry.white_castle_right = pos.white_castle_right;
    entry.white_castle_left  = pos.white_castle_left;
    entry.black_castle_right = pos.black_castle_right;
    entry.black_castle_left  = pos.black_castle_left;
    entry.occurrences        = 1;
    return entry;
}

// Counts the position once more when it has stood before (a third time is a draw), else
// adds it to the history.
void add_to_history(Position& pos) {
    const HistoryEntry entry       = entry_of(pos);
    constexpr std::size_t compared = offsetof(HistoryEntry, occurrences);
    int used                       = pos.history_count;
    if (used > MAX_HISTORY) {
        used = MAX_HISTORY;
    }
    for (int i = 0; i < used; ++i) {
        HistoryEntry& seen = pos.history[i];
        if (std::memcmp(&seen, &entry, compared) == 0) {
            seen.occurrences = static_cast<int8_t>(seen.occurrences + 1);
            if (seen.occurrences >= 3) {
                pos.draw_by_repetition = 1;
                pos.game_over          = 1;
            }
            return;
        }
    }
    // The fifty-move draw comes before the hundredth entry could be needed; the test keeps a
    // position with a damaged counter from writing past the history.
    if (used >= 0 && used < MAX_HISTORY) {
        pos.history[used] = entry;
        pos.history_count = static_cast<int8_t>(used + 1);
    }
}

}  // namespace

void record_after_move(Position& pos, int irreversible) {
    if (irreversible) {
        // Entries past history_count are never read, so only those in use need clearing.
        int used = pos.history_count;
        if (used > MAX_HISTORY) {
            used = MAX_HISTORY;
        }
        if (used > 0) {
            std::memset(pos.history, 0, static_cast<std::size_t>(used) * sizeof(HistoryEntry));
        }
        pos.history_count      = 0;
        pos.fifty_move_counter = 0;
        if (pos.white_pawns <= 0 && pos.black_pawns <= 0 && mate_impossible(pos)) {
            pos.draw_by_material = 1;
            pos.game_over        = 1;
        }
        if (pos.game_over) {
            return;
        }
    } else {
        pos.fifty_move_counter = static_cast<int8_t>(pos.fifty_move_counter + 1);
        // The hundredth reversible half-move in a row: fifty moves by each side.
        if (pos.fifty_move_counter >= 100) {
            pos.draw_by_fifty_moves = 1;
            pos.game_over           = 1;
            return;
        }
    }

    add_to_history(pos);
}

void start_history(Position& pos) {
    // The entry records the side that "made the move" into the set-up position, as entries
    // written after moves do.
    pos.side_to_move = static_cast<uint8_t>(pos.side_to_move ^ 1);
    record_after_move(pos, 0);
    pos.side_to_move       = static_cast<uint8_t>(pos.side_to_move ^ 1);
    pos.fifty_move_counter = 0;
}
