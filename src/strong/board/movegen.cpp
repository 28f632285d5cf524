// Legal move generation: king moves to unattacked squares, then (outside double check) the
// other pieces onto the squares that answer a check, pinned pieces along their pin line.
// En passant gets a full test, as it empties two squares of one rank.
#include "strong/board/movegen.h"

#include <algorithm>

namespace full {

using namespace bb;

namespace {

// What the helpers below share for one generation. The targets mask holds the squares a piece
// other than the king may land on; generate sets it once for the pawns and again, narrower, for
// the pieces. Castling reads neither pinned nor targets.
struct Context {
    const Board& board;
    FastMoveList& list;
    GenKind kind;
    int us, them, king;
    Bitboard occupied, own, enemy, pinned, targets;
};

// A piece is pinned when it is ours and stands alone between our king and an enemy slider. With
// the king on e1, our bishop on e3 and a rook on e8, the bishop is pinned; one more piece of
// either side on e5 and it is not.
Bitboard pinned_pieces(const Board& b, int us, int king) {
    const int them          = us ^ 1;
    const Bitboard occupied = b.occupied();
    const Bitboard straight = b.pieces(them, ROOK) | b.pieces(them, QUEEN);
    const Bitboard diagonal = b.pieces(them, BISHOP) | b.pieces(them, QUEEN);
    // Attacks from the king's square on an empty board reach past all blockers, so this finds each
    // slider lined up with the king, however many pieces stand between.
    Bitboard snipers = (rook_attacks(king, 0) & straight) | (bishop_attacks(king, 0) & diagonal);
    Bitboard pinned  = 0;
    while (snipers) {
        const Bitboard blockers = between(king, pop(snipers)) & occupied;
        if (blockers && !more_than_one(blockers) && (blockers & b.pieces(us))) {
            pinned |= blockers;
        }
    }
    return pinned;
}

void add_promotions(Context& c, int from, int to) {
    c.list.add(make_fast_move(from, to, QUEEN));
    c.list.add(make_fast_move(from, to, KNIGHT));
    c.list.add(make_fast_move(from, to, ROOK));
    c.list.add(make_fast_move(from, to, BISHOP));
}

void add_en_passant(Context& c, Bitboard pawns) {
    const int ep = c.board.en_passant();
    if (ep == NO_SQUARE || c.kind == GenKind::QUIET) {
        return;
    }
    const int taken = c.us == WHITE ? ep - 8 : ep + 8;
    // The squares an enemy pawn on the en passant square would attack are those from which our
    // pawns can capture there.
    for (Bitboard from_set = pawns & pawn_attacks(c.them, ep); from_set;) {
        const int from          = pop(from_set);
        // The board as it stands after the capture: a white pawn on e5 taking on d6 empties both
        // e5 and d5. Testing the king against it covers pins, a rank opened by both pawns leaving,
        // and checks left unanswered, so targets is not consulted. The taken pawn is still in the
        // enemy set and has to be masked out.
        const Bitboard occupied = (c.occupied ^ bit(from) ^ bit(taken)) | bit(ep);
        if ((c.board.attackers_to(c.king, occupied) & c.enemy & ~bit(taken)) == 0) {
            c.list.add(make_fast_move(from, ep));
        }
    }
}

// Adds a move from `to - delta` to `to` for every square of `targets` (promotions on the
// last rank).
void add_pawn_targets(Context& c, Bitboard targets, int delta, Bitboard last) {
    while (targets) {
        const int to = pop(targets);
        if (bit(to) & last) {
            add_promotions(c, to - delta, to);
        } else {
            c.list.add(make_fast_move(to - delta, to));
        }
    }
}

// Pawns that are not pinned move as a set; pinned ones one by one along their pin line.
void pawn_moves(Context& c) {
    const bool white       = c.us == WHITE;
    const int up           = white ? 8 : -8;
    const Bitboard last    = white ? RANK_8 : RANK_1;
    // The rank a pawn reaches with a single step from its starting rank. A pawn found there after
    // one step may take a second, so no separate test of its origin is needed.
    const Bitboard third   = white ? (RANK_1 << 16) : (RANK_1 << 40);
    const Bitboard pawns   = c.board.pieces(c.us, PAWN);
    const Bitboard free    = pawns & ~c.pinned;
    const Bitboard empty   = ~c.occupied;
    const bool quiet_ok    = c.kind != GenKind::TACTICAL;
    const bool tactical_ok = c.kind != GenKind::QUIET;
    const auto forward     = [white](Bitboard b) { return white ? b << 8 : b >> 8; };
    const Bitboard one     = forward(free) & empty;
    if (quiet_ok) {
        add_pawn_targets(c, one & c.targets & ~last, up, 0);
        // The first step is tested only for being empty, not against targets, because a double
        // push can block a check on its second square when the first square does not.
        add_pawn_targets(c, forward(one & third) & empty & c.targets, 2 * up, 0);
    }
    if (tactical_ok) {
        add_pawn_targets(c, one & c.targets & last, up, last);
        const Bitboard hit  = c.enemy & c.targets;
        // The edge file is dropped before the shift, or a pawn would wrap round the board: a2 is
        // square 8, and 8 + 7 = 15 is h2.
        const Bitboard west = white ? (free & ~FILE_A) << 7 : (free & ~FILE_A) >> 9;
        const Bitboard east = white ? (free & ~FILE_H) << 9 : (free & ~FILE_H) >> 7;
        add_pawn_targets(c, west & hit, white ? 7 : -9, last);
        add_pawn_targets(c, east & hit, white ? 9 : -7, last);
    }
    for (Bitboard left = pawns & c.pinned; left;) {
        const int from      = pop(left);
        // A pawn pinned along its file may still push, and one pinned on a diagonal may only
        // capture along it. In check, the intersection with targets also demands that the move
        // answers the check.
        const Bitboard mask = line(c.king, from) & c.targets;
        const int to        = from + up;
        if ((empty & bit(to)) && (mask & bit(to)) && ((bit(to) & last) ? tactical_ok : quiet_ok)) {
            add_pawn_targets(c, bit(to), up, last);
        }
        // The third-rank test has to come before the use of to + up: it shows that the pawn is on
        // its starting rank, which keeps that square on the board.
        if (quiet_ok && (third & bit(to)) && (empty & bit(to)) && (empty & bit(to + up)) &&
            (mask & bit(to + up))) {
            c.list.add(make_fast_move(from, to + up));
        }
        if (tactical_ok) {
            for (Bitboard hits = pawn_attacks(c.us, from) & c.enemy & mask; hits;) {
                const int target = pop(hits);
                add_pawn_targets(c, bit(target), target - from, last);
            }
        }
    }
    // Pinned pawns are passed as well, since add_en_passant makes its own test of the king.
    add_en_passant(c, pawns);
}

template <int TYPE> void piece_moves(Context& c) {
    for (Bitboard left = c.board.pieces(c.us, TYPE); left;) {
        const int from = pop(left);
        Bitboard to_set;
        if constexpr (TYPE == KNIGHT) {
            // A knight's leap always leaves the line it is pinned on, so a pinned knight has no
            // move.
            if (c.pinned & bit(from)) {
                continue;
            }
            to_set = knight_attacks(from);
        } else if constexpr (TYPE == BISHOP) {
            to_set = bishop_attacks(from, c.occupied);
        } else if constexpr (TYPE == ROOK) {
            to_set = rook_attacks(from, c.occupied);
        } else {
            to_set = queen_attacks(from, c.occupied);
        }
        to_set &= c.targets;
        // A pinned slider may move along the line in both directions, up to and including the
        // capture of the pinning piece.
        if (c.pinned & bit(from)) {
            to_set &= line(c.king, from);
        }
        while (to_set) {
            c.list.add(make_fast_move(from, pop(to_set)));
        }
    }
}

// Chess960: every square the king or the rook crosses or lands on is empty but for the two
// of them (the squares form one stretch of the rank), no square the king passes is attacked,
// and the king is not attacked where it lands once the rook has moved too.
void castling_moves_960(Context& c) {
    const int base = c.us == WHITE ? 0 : 56;
    for (int right = 2 * c.us; right < 2 * c.us + 2; ++right) {
        if (!(c.board.castling() & (1 << right))) {
            continue;
        }
        const bool king_side = right % 2 == 0;
        const int rook = c.board.castle_rook_square(right), king_to = base + (king_side ? 6 : 2);
        const int rook_to   = base + (king_side ? 5 : 3);
        const int low       = std::min({c.king, rook, king_to, rook_to});
        const int high      = std::max({c.king, rook, king_to, rook_to});
        // Sets the bits from low to high inclusive: for 1 and 4, 32 - 2 = 30, which is bits 1 to
        // 4. With high at 63 the first term shifts out to 0 and the unsigned subtraction still
        // gives the right bits.
        const Bitboard span = ((Bitboard{2} << high) - (Bitboard{1} << low));
        if (c.occupied & span & ~bit(c.king) & ~bit(rook)) {
            continue;
        }
        bool safe = true;
        // The starting square is not tested, because castling is tried only when not in check. A
        // king already on its landing square skips the loop.
        for (int s = c.king; s != king_to && safe;) {
            s += king_to > c.king ? 1 : -1;
            safe = !c.board.attacked_by(c.them, s, c.occupied);
        }
        // Moving the rook can uncover an attack. With the king on c1, its rook on b1 and an enemy
        // rook on a1, the king stays on c1 but loses its shield when the rook goes to d1.
        const Bitboard after = (c.occupied ^ bit(c.king) ^ bit(rook)) | bit(king_to) | bit(rook_to);
        if (safe && !c.board.attacked_by(c.them, king_to, after)) {
            c.list.add(make_fast_move(c.king, rook));
        }
    }
}

void castling_moves(Context& c) {
    if (c.board.chess960()) {
        castling_moves_960(c);
        return;
    }
    const uint8_t rights      = c.board.castling();
    const int base            = c.us == WHITE ? 0 : 56;
    const uint8_t short_right = c.us == WHITE ? WHITE_SHORT : BLACK_SHORT;
    const uint8_t long_right  = c.us == WHITE ? WHITE_LONG : BLACK_LONG;
    if ((rights & short_right) && !(c.occupied & (bit(base + 5) | bit(base + 6))) &&
        !c.board.attacked_by(c.them, base + 5, c.occupied) &&
        !c.board.attacked_by(c.them, base + 6, c.occupied)) {
        c.list.add(make_fast_move(base + 4, base + 6));
    }
    // The b-file square must be empty for the rook to pass, but it may be attacked, as the king
    // does not cross it.
    if ((rights & long_right) && !(c.occupied & (bit(base + 1) | bit(base + 2) | bit(base + 3))) &&
        !c.board.attacked_by(c.them, base + 3, c.occupied) &&
        !c.board.attacked_by(c.them, base + 2, c.occupied)) {
        c.list.add(make_fast_move(base + 4, base + 2));
    }
}

}  // namespace

void generate(const Board& board, GenKind kind, FastMoveList& list) {
    const int us = board.side();
    Context c{board,
              list,
              kind,
              us,
              us ^ 1,
              board.king_square(us),
              board.occupied(),
              board.pieces(us),
              board.pieces(us ^ 1),
              0,
              0};
    const Bitboard kind_mask    = kind == GenKind::TACTICAL ? c.enemy
                                  : kind == GenKind::QUIET  ? ~c.occupied
                                                            : ~c.own;
    // The king is lifted off so that it does not shield the squares behind it: checked on e4 by a
    // rook on e8, it may not step back to e3.
    const Bitboard without_king = c.occupied ^ bit(c.king);
    for (Bitboard to_set = king_attacks(c.king) & kind_mask & ~c.own; to_set;) {
        const int to = pop(to_set);
        if (!board.attacked_by(c.them, to, without_king)) {
            list.add(make_fast_move(c.king, to));
        }
    }
    const Bitboard checkers = board.checkers();
    // Only a king move answers a double check, and those are already listed.
    if (more_than_one(checkers)) {
        return;
    }
    c.pinned = pinned_pieces(board, us, c.king);
    // Pawn promotions and pushes are sorted by kind inside pawn_moves; its mask only answers
    // checks.
    const Bitboard answers = checkers ? between(c.king, lowest(checkers)) | checkers : ~Bitboard{0};
    c.targets              = answers & ~c.own;
    pawn_moves(c);
    // Narrowed to the kind only after the pawns are done: a promotion by a push is tactical yet
    // lands on an empty square, which the tactical mask would remove.
    c.targets = answers & kind_mask & ~c.own;
    piece_moves<KNIGHT>(c);
    piece_moves<BISHOP>(c);
    piece_moves<ROOK>(c);
    piece_moves<QUEEN>(c);
    if (!checkers && kind != GenKind::TACTICAL) {
        castling_moves(c);
    }
}

uint64_t fast_perft(const Board& board, int depth) {
    FastMoveList list;
    generate(board, GenKind::ALL, list);
    // Since each listed move is legal, the last ply is the length of the list. Depth 0 counts the
    // position itself as 1.
    if (depth <= 1) {
        return depth == 1 ? static_cast<uint64_t>(list.count) : 1;
    }
    uint64_t total = 0;
    for (int i = 0; i < list.count; ++i) {
        Board child = board;
        child.play(list.moves[i].move);
        total += fast_perft(child, depth - 1);
    }
    return total;
}

bool Board::castling_listed(FastMove m) const {
    // castling_moves does not look at checks itself, so each caller must rule them out first.
    if (in_check()) {
        return false;
    }
    FastMoveList castles;
    Context c{*this,      castles,         GenKind::QUIET,      side_, side_ ^ 1, king_[side_],
              occupied(), side_bb_[side_], side_bb_[side_ ^ 1], 0,     0};
    castling_moves(c);
    for (int i = 0; i < castles.count; ++i) {
        if (castles.moves[i].move == m) {
            return true;
        }
    }
    return false;
}

bool Board::is_legal(FastMove m) const {
    const int from = move_from(m), to = move_to(m), promotion = move_promotion(m), us = side_;
    const uint8_t code = squares_[from];
    if (m == NO_FAST_MOVE || code == EMPTY || (side_bb_[us] & bit(from)) == 0) {
        return false;
    }
    const int type = code & TYPE_MASK;
    // A Chess960 castling move is known by its own-piece destination, an ordinary one by a
    // difference of two squares. That difference also matches h1 to b2 (7 to 9), which the
    // castling list then refuses.
    if (type == KING &&
        (castle_files_ != 0 ? (side_bb_[us] & bit(to)) != 0 : (to - from == 2 || from - to == 2))) {
        return promotion == 0 && castling_listed(m);
    }
    if ((side_bb_[us] & bit(to)) != 0) {
        return false;
    }
    const Bitboard last  = us == WHITE ? RANK_8 : RANK_1;
    const Bitboard occ   = occupied();
    const bool promoting = type == PAWN && (bit(to) & last);
    // A pawn reaching the last rank must name a promotion piece, and no other move may name one.
    if (promoting != (promotion != 0) ||
        (promotion != 0 && (promotion < ROOK || promotion > QUEEN))) {
        return false;
    }
    if (type == PAWN) {
        const int up     = us == WHITE ? 8 : -8;
        const bool start = ((from >> 3) == (us == WHITE ? 1 : 6));
        // The start test also keeps from + up on the board. An en passant square of NO_SQUARE is
        // 64 and so never equals a destination, which is at most 63.
        const bool ok =
            (to == from + up && squares_[to] == EMPTY) ||
            (to == from + 2 * up && start && squares_[from + up] == EMPTY &&
             squares_[to] == EMPTY) ||
            ((pawn_attacks(us, from) & bit(to)) && ((side_bb_[us ^ 1] & bit(to)) || to == ep_));
        if (!ok) {
            return false;
        }
    } else {
        const Bitboard reach = type == KNIGHT   ? knight_attacks(from)
                               : type == BISHOP ? bishop_attacks(from, occ)
                               : type == ROOK   ? rook_attacks(from, occ)
                               : type == QUEEN  ? queen_attacks(from, occ)
                                                : king_attacks(from);
        if (!(reach & bit(to))) {
            return false;
        }
    }
    // Legal unless a piece of the other side then attacks the king (the taken piece no more).
    const int them = us ^ 1;
    if (type == KING) {
        return !attacked_by(them, to, occ ^ bit(from));
    }
    // One test of the king after the move covers both pins and unanswered checks. The captured
    // piece is still in the enemy set, so it is masked out; en passant takes it from a square
    // other than the destination, which must be emptied too.
    Bitboard after = (occ ^ bit(from)) | bit(to), taken = bit(to);
    if (type == PAWN && to == ep_) {
        taken = bit(us == WHITE ? to - 8 : to + 8);
        after ^= taken;
    }
    return (attackers_to(king_[us], after) & side_bb_[them] & ~taken) == 0;
}

}  // namespace full
