// The move generator's state and its legality tests, shared by the pieces' generators in
// move_generation.cpp (which alone includes this file): which test a piece's moves need, the
// pin of the piece being generated, and the adding of a move to the list.
#pragma once

#include "board/attacks.h"
#include "board/move.h"
#include "board/move_generation.h"
#include "board/move_order_keys.h"
#include "board/position.h"

#include <cstdint>

namespace move_generation_detail {

using namespace square_tables;
using namespace move_order_keys;

// How a move is tested for legality outside pseudo-legal mode: not at all, against the pin
// found for the moving piece, by the full test of a move made in check, or as a king step.
enum class Check { None, Pin, Full, King };

inline int distance(int a, int b) {
    const int files = (a & 7) > (b & 7) ? (a & 7) - (b & 7) : (b & 7) - (a & 7);
    const int ranks = (a >> 3) > (b >> 3) ? (a >> 3) - (b >> 3) : (b >> 3) - (a >> 3);
    return files > ranks ? files : ranks;
}

struct Generator {
    const Position& pos;
    MoveList& list;
    const uint8_t* board;
    int side;
    uint8_t own;
    uint8_t enemy;
    int in_check;
    int stop_at_first;
    int captures_only;
    int pseudo_legal;
    int king_square;
    bool king_seen;
    // The pin of the piece being generated: the line from the king through it, and how far
    // from the king the pinning piece stands.
    int pin_direction;
    int pin_distance;

    // The checkpoint: true when generation ends here.
    bool stop() const { return (stop_at_first && list.count > 0) || (pseudo_legal && king_seen); }

    // The test a non-king piece on `from` needs. Out of check only a discovered attack along
    // the line from the king through `from` can expose the king: the first piece met on that
    // line beyond `from` (or before it) decides, once for all the piece's moves. A move that
    // stays on the line up to that piece keeps the king covered; any other move uncovers it
    // when the piece is an enemy slider of the line's kind.
    Check line_check(int from) {
        if (pseudo_legal) {
            return Check::None;
        }
        if (in_check) {
            return Check::Full;
        }
        const int d = LINE_DIRECTION[king_square][from];
        if (d < 0) {
            return Check::None;
        }
        const int delta = DIRECTION_DELTA[d];
        int square      = king_square;
        const int steps = RAY_LENGTH[king_square][d];
        for (int n = 1; n <= steps; ++n) {
            square += delta;
            const uint8_t piece = board[square];
            if (square == from || piece == EMPTY) {
                continue;
            }
            const int type = piece & TYPE_MASK;
            if ((piece & COLOUR_MASK) == own ||
                !(type == QUEEN || type == (d < 4 ? ROOK : BISHOP))) {
                return Check::None;
            }
            pin_direction = d;
            pin_distance  = n;
            return Check::Pin;
        }
        return Check::None;
    }

    bool is_legal(const Move& move, int from, int to, uint8_t captured, Check check) const {
        switch (check) {
        case Check::None:
            return true;
        case Check::Pin:
            if ((captured & TYPE_MASK) == KING) {
                break;  // taking a king leaves the board as it was: the general test
            }
            return LINE_DIRECTION[king_square][to] == pin_direction &&
                   distance(king_square, to) <= pin_distance;
        case Check::King:
            if ((captured & TYPE_MASK) == KING) {
                return !move_exposes_king(pos, move, in_check, 1);
            }
            return !is_square_attacked_ignoring(board, to, side, from);
        case Check::Full:
            break;
        }
        return !move_exposes_king(pos, move, in_check, 0);
    }

    void add(int from, int to, int8_t promotion, int key, uint8_t captured, Check check) {
        if (list.count >= MAX_MOVES) {
            return;  // only a contrived set-up could get here
        }
        Move& move     = list.moves[list.count];
        move.from_file = static_cast<int8_t>(from & 7);
        move.from_rank = static_cast<int8_t>(from >> 3);
        move.to_file   = static_cast<int8_t>(to & 7);
        move.to_rank   = static_cast<int8_t>(to >> 3);
        move.promotion = promotion;
        move.order_key = static_cast<uint8_t>(key);
        if ((captured & TYPE_MASK) == KING) {
            king_seen = true;
        }
        if (is_legal(move, from, to, captured, check)) {
            ++list.count;
        }
    }

    void add_promotions(int from, int to, uint8_t captured, Check check) {
        const int value = CAPTURE_VALUE[captured & TYPE_MASK];
        for (int i = 0; i < 4; ++i) {
            add(from, to, PROMOTION_TYPES[i], PROMOTION_GAIN[i] + value, captured, check);
        }
    }

    template <int Side> bool pawn(int from);
    bool knight(int from);
    bool slider(int from, int first_direction, int last_direction);
    bool king(int from);
    bool castle(int rank, int right);
};

}  // namespace move_generation_detail
