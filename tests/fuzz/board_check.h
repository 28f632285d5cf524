// The check both position targets make: the engine's board and the full search's board must
// list the same legal moves in a position, and the full search's board must take each of
// them as legal. A disagreement prints the position and aborts.
#pragma once

#include "board/move_generation.h"
#include "board/position.h"
#include "strong/board/movegen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace board_check {

inline full::FastMove fast_of(const Move& m) {
    const int promotion = m.promotion == NO_PROMOTION ? 0 : m.promotion;
    return full::make_fast_move(m.from_file + 8 * m.from_rank, m.to_file + 8 * m.to_rank,
                                promotion);
}

[[noreturn]] inline void fail(const Position& pos, const char* what) {
    full::Board board;
    board.set_position(pos);
    std::fprintf(stderr, "%s in %s\n", what, board.fen().c_str());
    std::abort();
}

// Both boards' legal moves in `pos`; aborts when they differ.
inline void compare_boards(const Position& pos) {
    full::Board board;
    if (!board.set_position(pos)) {
        return;  // a position the full search refuses is never searched
    }
    MoveList list;
    generate_moves(pos, list, -1, 0, 0, 0);
    std::vector<full::FastMove> expected, listed;
    for (int i = 0; i < list.count; ++i) {
        expected.push_back(fast_of(list.moves[i]));
    }
    full::FastMoveList all;
    full::generate(board, full::GenKind::ALL, all);
    for (int i = 0; i < all.count; ++i) {
        listed.push_back(all.moves[i].move);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    if (expected != listed) {
        fail(pos, "the boards list different legal moves");
    }
    for (const full::FastMove m : expected) {
        if (!board.is_legal(m)) {
            fail(pos, "the full search's board refuses a legal move");
        }
    }
}

}  // namespace board_check
