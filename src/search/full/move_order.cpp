// Exchange evaluation on a scratch copy of the board, and the ordering values of moves.
#include "search/full/move_order.h"

#include "search/full/board_link.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace full {

namespace {

// Rates moves by playing out exchanges on one square and by past results, and turns both into one
// sortable number per move. Exchanges run on a copy of the board, so the position stays untouched
// and must be the one before the move. score_moves has to fill the scores before pick_next is
// called, which then finds one move at a time. Quiet moves take a killer value or the history
// entry that reward maintains.
constexpr int DIR_FILE[8]   = {-1, 1, 0, 0, -1, 1, -1, 1};
constexpr int DIR_RANK[8]   = {0, 0, -1, 1, -1, -1, 1, 1};
constexpr int JUMP_FILE[8]  = {2, 2, -2, -2, -1, 1, -1, 1};
constexpr int JUMP_RANK[8]  = {-1, 1, -1, 1, 2, 2, -2, -2};
constexpr int HISTORY_LIMIT = 1 << 20;

// Square of the least valuable piece of `side` attacking `target` on `board`; -1 for none.
int least_attacker(const uint8_t board[64], int target, int side) {
    const uint8_t colour = colour_part(side);
    const int f = target & 7, r = target >> 3;
    int best = -1, best_value = 1 << 30;
    auto consider = [&](int square, int type) {
        if (SEE_VALUE[type] < best_value) {
            best       = square;
            best_value = SEE_VALUE[type];
        }
    };
    // A white pawn attacks from the rank below the target, a black one from the rank above. Pawns
    // and then knights return at once, since no piece tried later is cheaper.
    const int pawn_rank = side == WHITE ? r - 1 : r + 1;
    for (int df = -1; df <= 1; df += 2) {
        if (on_board(f + df, pawn_rank) && board[pawn_rank * 8 + f + df] == (colour | PAWN)) {
            return pawn_rank * 8 + f + df;
        }
    }
    for (int j = 0; j < 8; ++j) {
        const int tf = f + JUMP_FILE[j], tr = r + JUMP_RANK[j];
        if (on_board(tf, tr) && board[tr * 8 + tf] == (colour | KNIGHT)) {
            return tr * 8 + tf;
        }
    }
    for (int d = 0; d < 8; ++d) {
        int tf = f + DIR_FILE[d], tr = r + DIR_RANK[d];
        for (int n = 1; on_board(tf, tr); ++n, tf += DIR_FILE[d], tr += DIR_RANK[d]) {
            const uint8_t piece = board[tr * 8 + tf];
            if (piece == EMPTY) {
                continue;
            }
            const int type = piece & TYPE_MASK;
            // Directions 0 to 3 are straight and 4 to 7 diagonal, which decides between ROOK and
            // BISHOP; a king reaches one step only.
            if ((piece & COLOUR_MASK) == colour &&
                (type == QUEEN || type == (d < 4 ? ROOK : BISHOP) || (type == KING && n == 1))) {
                consider(tr * 8 + tf, type);
            }
            break;
        }
    }
    return best;
}

}  // namespace

bool is_tactical(const Position& pos, const Move& move) {
    return move.promotion != NO_PROMOTION || captured_value(pos, move) != 0;
}

int captured_value(const Position& pos, const Move& move) {
    const uint8_t taken = pos.board[to_square(move)];
    if (taken != EMPTY) {
        return SEE_VALUE[taken & TYPE_MASK];
    }
    // A pawn changing file onto an empty square is capturing en passant.
    const bool pawn = (pos.board[from_square(move)] & TYPE_MASK) == PAWN;
    return pawn && move.from_file != move.to_file ? SEE_VALUE[PAWN] : 0;
}

// gain[d] is the balance for the side making capture d if the exchange ended there. Rook takes a
// pawn guarded by a pawn: gain[0] = 100, gain[1] = 500 - 100 = 400, and folding back gives
// -max(-100, 400) = -400.
int static_exchange(const Position& pos, const Move& move) {
    uint8_t board[64];
    std::memcpy(board, pos.board, sizeof board);
    const int from = from_square(move), to = to_square(move);
    int gain[40];
    gain[0]       = captured_value(pos, move);
    int on_square = SEE_VALUE[board[from] & TYPE_MASK];
    if (move.promotion != NO_PROMOTION) {
        gain[0] += SEE_VALUE[move.promotion] - SEE_VALUE[PAWN];
        on_square = SEE_VALUE[move.promotion];
    }
    if (board[to] == EMPTY && gain[0] == SEE_VALUE[PAWN] && move.promotion == NO_PROMOTION) {
        // The taken pawn stands beside the origin, not on the target; removing it opens the lines
        // through its square.
        board[move.from_rank * 8 + move.to_file] = EMPTY;  // en passant
    }
    board[to]   = board[from];
    board[from] = EMPTY;
    int side    = pos.side_to_move ^ 1;
    int d       = 0;
    while (d < 38) {
        // Rescanning after each capture lets a rook behind another rook join once the front one
        // has left.
        const int attacker = least_attacker(board, to, side);
        if (attacker < 0) {
            break;
        }
        ++d;
        gain[d] = on_square - gain[d - 1];
        // Stopping here keeps the sign of the result, though not always its size: pawn takes a
        // guarded rook returns 500, with the recapture uncounted.
        if (std::max(-gain[d - 1], gain[d]) < 0) {
            --d;  // neither side's choice depends on what follows
            break;
        }
        on_square       = SEE_VALUE[board[attacker] & TYPE_MASK];
        board[to]       = board[attacker];
        board[attacker] = EMPTY;
        side ^= 1;
    }
    for (; d > 0; --d) {
        // Either side may decline to recapture, so each takes the better of stopping and going on.
        gain[d - 1] = -std::max(-gain[d - 1], gain[d]);
    }
    return gain[0];
}

void History::clear() {
    std::memset(score, 0, sizeof score);
}

// At an entry of 524288 a bonus of 1000 adds 1000 - 500 = 500, while -1000 takes off 1500.
void History::reward(int side, const Move& move, int bonus) {
    int32_t& entry = score[side & 1][from_square(move)][to_square(move)];
    // Gravity: entries near the limit move less, so that old results fade.
    entry += bonus - entry * std::abs(bonus) / HISTORY_LIMIT;
}

void score_moves(const Position& pos, MoveList& list, const Move* table_move, const Move killers[2],
                 const History& history) {
    const int side = pos.side_to_move & 1;
    for (int i = 0; i < list.count; ++i) {
        Move& m = list.moves[i];
        if (table_move != nullptr && same_move(m, *table_move)) {
            m.score = GOOD_CAPTURE * 2;
        } else if (is_tactical(pos, m)) {
            const int victim = captured_value(pos, m);
            const int mover  = SEE_VALUE[pos.board[from_square(m)] & TYPE_MASK];
            // Taking a piece worth at least the mover needs no exchange check. Promotions to less
            // than a queen count as not good.
            const bool good  = (m.promotion == NO_PROMOTION || m.promotion == QUEEN) &&
                              (victim >= mover || static_exchange(pos, m) >= 0);
            // Pawn takes queen gives 15200 - 6 = 15194, queen takes queen 15200 - 59 = 15141. For
            // good moves this stays positive, so they score above GOOD_CAPTURE, where quiescence
            // draws its line.
            const int order = victim * 16 - mover / 16 + (m.promotion == QUEEN ? 8000 : 0);
            m.score         = good ? GOOD_CAPTURE + order : -GOOD_CAPTURE / 2 + order;
        } else if (same_move(m, killers[0])) {
            m.score = KILLER_FIRST;
        } else if (same_move(m, killers[1])) {
            m.score = KILLER_SECOND;
        } else {
            m.score = history.score[side][from_square(m)][to_square(m)];
        }
    }
}

// One step of a selection sort: call it with index 0, 1, 2 and so on, as earlier places are taken
// as settled. A caller that stops early saves sorting the rest.
const Move& pick_next(MoveList& list, int index) {
    int best = index;
    for (int i = index + 1; i < list.count; ++i) {
        if (list.moves[i].score > list.moves[best].score) {
            best = i;
        }
    }
    std::swap(list.moves[index], list.moves[best]);
    return list.moves[index];
}

}  // namespace full
