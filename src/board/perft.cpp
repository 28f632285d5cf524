// Perft over copy-make.
#include "board/perft.h"

#include "board/make_move.h"
#include "board/move_generation.h"

namespace {

// The position after `move`, as the game plays it, with the draw flags cleared.
void play(Position& child, const Move& move) {
    make_move(child, move, 0);
    // make_move leaves the side to move alone, so the turn passes here; without it the next level
    // would generate for the same side.
    child.side_to_move        = static_cast<uint8_t>(child.side_to_move ^ 1);
    child.draw_by_fifty_moves = 0;
    child.draw_by_repetition  = 0;
    child.draw_by_material    = 0;
    // generate_moves gives an empty list while this flag is set, which would cut the branch short.
    child.game_over           = 0;
}

}  // namespace

uint64_t perft(const Position& pos, int depth) {
    if (depth <= 0) {
        return 1;
    }
    MoveList list;
    generate_moves(pos, list, -1, 0, 0, 0);
    // The list holds legal moves only, so its length is the leaf count and the last ply need not
    // be played: 20 from the initial position.
    if (depth == 1) {
        return list.count;
    }
    uint64_t nodes = 0;
    for (int i = 0; i < list.count; ++i) {
        Position child = pos;
        play(child, list.moves[i]);
        nodes += perft(child, depth - 1);
    }
    return nodes;
}

uint64_t perft_divide(const Position& pos, int depth,
                      const std::function<void(const Move&, uint64_t)>& report) {
    // Here no root move is played, so report is not called.
    if (depth <= 0) {
        return 1;
    }
    MoveList list;
    generate_moves(pos, list, -1, 0, 0, 0);
    uint64_t total = 0;
    for (int i = 0; i < list.count; ++i) {
        Position child = pos;
        play(child, list.moves[i]);
        const uint64_t nodes = perft(child, depth - 1);
        report(list.moves[i], nodes);
        total += nodes;
    }
    return total;
}
