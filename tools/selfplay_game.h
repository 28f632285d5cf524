// A game the tools play with the full search against itself: the position, its key, the
// reversible plies before it, the plies played and the keys of the earlier positions (for the
// search's repetition draws).
#pragma once

#include "core/pieces.h"
#include "strong/board/board_link.h"
#include "strong/search/move_order.h"

#include <algorithm>
#include <cstdint>
#include <vector>

struct SelfPlayGame {
    Position pos;
    uint64_t key = 0;
    int fifty    = 0;
    int ply      = 0;
    std::vector<uint64_t> keys;  // earlier positions

    void play(const Move& m) {
        const bool reset =
            full::is_tactical(pos, m) || (pos.board[full::from_square(m)] & TYPE_MASK) == PAWN;
        keys.push_back(key);
        Position next;
        key   = full::play_move(pos, key, m, next);
        pos   = next;
        fifty = reset ? 0 : fifty + 1;
        ++ply;
    }
    bool repeated_twice() const { return std::count(keys.begin(), keys.end(), key) >= 2; }
    // Neither side has a pawn, rook or queen, and at most one minor piece is left.
    bool bare() const {
        int minors = 0;
        for (const uint8_t code : pos.board) {
            const int type = code & TYPE_MASK;
            if (type == PAWN || type == ROOK || type == QUEEN) {
                return false;
            }
            minors += type == KNIGHT || type == BISHOP;
        }
        return minors <= 1;
    }
};
