// Exchange evaluation on square sets, the quiet-move history, and the position-record forms
// used by the tools.
#include "strong/search/move_order.h"

#include "strong/board/board_link.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace full {

namespace {

// Exchange order: pawn, knight, bishop, rook, queen, king (least valuable first).
constexpr int EXCHANGE_ORDER[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};

}  // namespace

// A destination held by the mover's own piece counts as no capture. En passant lands on an empty
// square, so it needs the separate test.
int captured_value(const Board& board, FastMove move) {
    const int taken = board.type_on(move_to(move));
    if (taken != EMPTY && (board.pieces(board.side() ^ 1) & bb::bit(move_to(move)))) {
        return SEE_VALUE[taken];
    }
    return board.is_en_passant(move) ? SEE_VALUE[PAWN] : 0;
}

// gain[d] is the balance for the side making capture d if the exchange ends there. A rook taking a
// pawn guarded by a pawn gives gain[0] = 100 and gain[1] = 500 - 100 = 400, which folds back to
// -400.
int static_exchange(const Board& board, FastMove move) {
    using namespace bb;
    const int from = move_from(move), to = move_to(move);
    int gain[40];
    gain[0]       = captured_value(board, move);
    int on_square = SEE_VALUE[board.type_on(from)];
    if (move_promotion(move) != 0) {
        gain[0] += SEE_VALUE[move_promotion(move)] - SEE_VALUE[PAWN];
        on_square = SEE_VALUE[move_promotion(move)];
    }
    // The target stays occupied even after a quiet move, since the mover now stands there.
    Bitboard occupied = (board.occupied() ^ bit(from)) | bit(to);
    if (board.is_en_passant(move)) {
        // The pawn taken en passant stands one rank behind the target; removing it opens lines
        // through its square.
        occupied ^= bit(board.side() == WHITE ? to - 8 : to + 8);
    }
    const Bitboard straight = board.of_type(ROOK) | board.of_type(QUEEN);
    const Bitboard diagonal = board.of_type(BISHOP) | board.of_type(QUEEN);
    Bitboard attackers      = board.attackers_to(to, occupied) & occupied;
    int side                = board.side() ^ 1;
    int d                   = 0;
    while (d < 38) {
        const Bitboard mine = attackers & board.pieces(side);
        if (mine == 0) {
            break;
        }
        int type         = KING;
        Bitboard of_type = 0;
        for (const int t : EXCHANGE_ORDER) {
            of_type = mine & board.of_type(t);
            if (of_type != 0) {
                type = t;
                break;
            }
        }
        ++d;
        gain[d] = on_square - gain[d - 1];
        if (std::max(-gain[d - 1], gain[d]) < 0) {
            --d;  // neither side's choice depends on what follows
            break;
        }
        // A king that captures into a further attack puts 20000 at stake, so the fold makes its
        // side decline that capture.
        on_square = SEE_VALUE[type];
        // Isolates the lowest set bit, so one piece leaves even when several of the type attack.
        occupied ^= of_type & (~of_type + 1);
        // Pieces behind the one that took join in.
        attackers |=
            (rook_attacks(to, occupied) & straight) | (bishop_attacks(to, occupied) & diagonal);
        // The slider sets still hold pieces already used up; this mask keeps them from capturing
        // twice.
        attackers &= occupied;
        side ^= 1;
    }
    // Works backwards, letting each side choose between stopping and capturing.
    for (; d > 0; --d) {
        gain[d - 1] = -std::max(-gain[d - 1], gain[d]);
    }
    return gain[0];
}

// A position the board rejects also yields 0, the same as an even trade.
int static_exchange(const Position& pos, const Move& move) {
    Board board;
    return board.set_position(pos) ? static_exchange(board, fast_move_of(move)) : 0;
}

int captured_value(const Position& pos, const Move& move) {
    const uint8_t taken = pos.board[to_square(move)];
    if (taken != EMPTY) {
        return SEE_VALUE[taken & TYPE_MASK];
    }
    // In a legal move, a pawn changes file onto an empty square only by en passant.
    const bool pawn = (pos.board[from_square(move)] & TYPE_MASK) == PAWN;
    return pawn && move.from_file != move.to_file ? SEE_VALUE[PAWN] : 0;
}

bool is_tactical(const Position& pos, const Move& move) {
    return move.promotion != NO_PROMOTION || captured_value(pos, move) != 0;
}

void History::clear() {
    std::memset(score, 0, sizeof score);
    std::memset(counter, 0, sizeof counter);
}

// At half the limit, 524288, a bonus of 1000 adds 500 while -1000 takes off 1500.
void History::reward(int side, FastMove move, int bonus) {
    int32_t& entry = score[side & 1][move_from(move)][move_to(move)];
    // Gravity: entries near the limit move less, so that old results fade.
    entry += bonus - entry * std::abs(bonus) / HISTORY_LIMIT;
}

}  // namespace full
