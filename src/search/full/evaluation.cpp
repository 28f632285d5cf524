// The full search's evaluation. One pass finds the pawns (files, ranks, pawn attacks), a
// second scores every piece; middlegame and endgame sums are blended by the material left.
#include "search/full/evaluation.h"

#include "search/full/bitboard/board.h"
#include "search/full/board_link.h"
#include "search/full/piece_tables.h"
#include "search/full/reach_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace full {

namespace {

constexpr int PHASE_OF[7]     = {0, 0, 2, 1, 1, 4, 0};  // by type: rook 2, minor 1, queen 4
constexpr int FULL_PHASE      = 24;
constexpr int MAX_KING_DANGER = 700;

// Terms by piece type (pawn 1, rook 2, knight 3, bishop 4, queen 5).
constexpr int MATERIAL_TERM[7] = {
    0, MATERIAL_PAWN, MATERIAL_ROOK, MATERIAL_KNIGHT, MATERIAL_BISHOP, MATERIAL_QUEEN, 0};
constexpr int MOBILITY_TERM[7] = {
    0, 0, MOBILITY_ROOK, MOBILITY_KNIGHT, MOBILITY_BISHOP, MOBILITY_QUEEN, 0};
constexpr int ATTACK_TERM[7] = {
    0, 0, KING_ATTACK_ROOK, KING_ATTACK_KNIGHT, KING_ATTACK_BISHOP, KING_ATTACK_QUEEN, 0};

// Usual number of squares a piece reaches, by type; mobility counts the difference.
constexpr int USUAL_REACH[7] = {0, 0, 7, 4, 7, 14, 0};

inline int relative_rank(int side, int rank) {
    return side == WHITE ? rank : 7 - rank;
}

struct Evaluator {
    const Board& board;
    const EvalWeights& w;
    int mg[2]                = {0, 0};
    int eg[2]                = {0, 0};
    int units[2]             = {0, 0};  // attack units against the enemy king
    int attackers[2]         = {0, 0};
    int phase                = 0;
    int nonpawn[2]           = {0, 0};
    Squares pieces[2][7]     = {};  // by side and type
    Squares own[2]           = {0, 0};
    Squares occupied         = 0;
    Squares pawn_hits[2]     = {0, 0};
    Squares zone[2]          = {0, 0};  // squares around each king
    Squares attacks[2]       = {0, 0};  // every square each side attacks
    Squares attacks_by[2][7] = {};      // by side and attacking piece type

    void add(int side, int term, int count = 1) {
        mg[side] += w.mg[term] * count;
        eg[side] += w.eg[term] * count;
    }
    Squares passers[2] = {0, 0};

    void sort_pieces();
    void pawn_terms(PawnCache* cache);
    void score_pawns(int side);
    void score_passers(int side);
    void score_pieces(int side, int type);
    Squares reach(int type, int square) const;
    void score_king(int side, int square);
    void score_threats(int side);
    void score_safe_checks(int side);
    int passer_king_distance(int side, int stop) const;
    void score_weak_king_squares(int side);
    int blend(const EvalStyle& style) const;
};

void Evaluator::sort_pieces() {
    for (int side = 0; side < 2; ++side) {
        for (int type = PAWN; type <= KING; ++type) {
            pieces[side][type] = board.pieces(side, type);
        }
        own[side] = board.pieces(side);
    }
    occupied            = own[WHITE] | own[BLACK];
    const Squares not_a = ~REACH.file[0], not_h = ~REACH.file[7];
    const Squares white = pieces[WHITE][PAWN], black = pieces[BLACK][PAWN];
    pawn_hits[WHITE] = ((white & not_a) << 7) | ((white & not_h) << 9);
    pawn_hits[BLACK] = ((black & not_a) >> 9) | ((black & not_h) >> 7);
    for (int side = 0; side < 2; ++side) {
        zone[side]    = REACH.king_zone[board.king_square(side)];
        attacks[side] = pawn_hits[side] | (zone[side] & ~pieces[side][KING]);
    }
}

void Evaluator::score_pawns(int side) {
    const Squares mine = pieces[side][PAWN], theirs = pieces[side ^ 1][PAWN];
    for (Squares left = mine; left != 0;) {
        const int square = pop_square(left);
        const int f = square & 7, r = square >> 3;
        if ((REACH.beside[f] & mine) == 0) {
            add(side, PAWN_ISOLATED);
        }
        if (pawn_hits[side] & square_bit(square)) {
            add(side, PAWN_SUPPORTED);
        }
        // Only the foremost pawn of a doubled pair can be passed.
        if ((REACH.passage[side][square] & theirs) != 0 ||
            (REACH.front[side][square] & mine) != 0) {
            continue;
        }
        const int rr = relative_rank(side, r);
        if (rr >= 1 && rr <= 6) {
            add(side, PASSED_RANK_2 + rr - 1);
            passers[side] |= square_bit(square);
        }
    }
    // Every pawn beyond the first on its file counts as doubled.
    Squares files = mine;
    files |= files >> 32;
    files |= files >> 16;
    files |= files >> 8;
    const int doubled = count_of(mine) - count_of(files & 0xFF);
    if (doubled > 0) {
        add(side, PAWN_DOUBLED, doubled);
    }
}

// What a passed pawn's path and the kings add; they depend on more than the pawns.
void Evaluator::score_passers(int side) {
    for (Squares left = passers[side]; left != 0;) {
        const int square = pop_square(left);
        const int rr     = relative_rank(side, square >> 3);
        const int next   = side == WHITE ? square + 8 : square - 8;
        if (board.piece_on(next) == EMPTY) {
            add(side, PASSED_FREE_PATH);
        }
        if (rr >= 3) {
            add(side, PASSED_KING_PROXIMITY, passer_king_distance(side, next) * (rr - 2));
        }
    }
}

// The pawns' material and structure, which depend on the pawns alone: taken from
// the cache when it holds them for these pawns.
void Evaluator::pawn_terms(PawnCache* cache) {
    const Squares white = pieces[WHITE][PAWN], black = pieces[BLACK][PAWN];
    PawnCache::Entry* entry = cache != nullptr ? &cache->slot(white, black) : nullptr;
    if (entry != nullptr && entry->white == white && entry->black == black) {
        for (int side = 0; side < 2; ++side) {
            mg[side] += entry->mg[side];
            eg[side] += entry->eg[side];
            passers[side] = entry->passers[side];
        }
        return;
    }
    const int mg_before[2] = {mg[0], mg[1]}, eg_before[2] = {eg[0], eg[1]};
    for (int side = 0; side < 2; ++side) {
        add(side, MATERIAL_PAWN, count_of(pieces[side][PAWN]));
        score_pawns(side);
    }
    if (entry != nullptr) {
        *entry = PawnCache::Entry{white,
                                  black,
                                  {passers[0], passers[1]},
                                  {mg[0] - mg_before[0], mg[1] - mg_before[1]},
                                  {eg[0] - eg_before[0], eg[1] - eg_before[1]}};
    }
}

// Every square a piece of `type` on `square` attacks.
Squares Evaluator::reach(int type, int square) const {
    if (type == KNIGHT) {
        return REACH.knight[square];
    }
    return type == BISHOP ? bb::bishop_attacks(square, occupied)
           : type == ROOK ? bb::rook_attacks(square, occupied)
                          : bb::queen_attacks(square, occupied);
}

// Mobility counts the squares reached that are neither the piece's own side's nor guarded
// by enemy pawns.
void Evaluator::score_pieces(int side, int type) {
    const Squares safe      = ~(own[side] | pawn_hits[side ^ 1]);
    const Squares own_pawns = pieces[side][PAWN], their_pawns = pieces[side ^ 1][PAWN];
    for (Squares left = pieces[side][type]; left != 0;) {
        const int square   = pop_square(left);
        const Squares hits = reach(type, square);
        attacks[side] |= hits;
        attacks_by[side][type] |= hits;
        if (type == KNIGHT && relative_rank(side, square >> 3) >= 3 &&
            relative_rank(side, square >> 3) <= 5 && (pawn_hits[side] & square_bit(square)) &&
            (REACH.passage[side][square] & ~REACH.file[square & 7] & their_pawns) == 0) {
            add(side, KNIGHT_OUTPOST);
        }
        add(side, MOBILITY_TERM[type], count_of(hits & safe) - USUAL_REACH[type]);
        const int on_zone = few_of(hits & zone[side ^ 1]);
        if (on_zone > 0) {
            units[side] += w.mg[ATTACK_TERM[type]] * on_zone;
            ++attackers[side];
        }
        if (type == ROOK) {
            const Squares file = REACH.file[square & 7];
            if ((file & own_pawns) == 0) {
                add(side, (file & their_pawns) == 0 ? ROOK_OPEN_FILE : ROOK_HALF_OPEN_FILE);
            }
            if (relative_rank(side, square >> 3) == 6) {
                add(side, ROOK_SEVENTH);
            }
        }
    }
}

void Evaluator::score_king(int side, int square) {
    const int f = square & 7, r = square >> 3;
    if (relative_rank(side, r) > 1) {
        return;
    }
    const int step          = side == WHITE ? 8 : -8;
    const Squares own_pawns = pieces[side][PAWN];
    for (int g = f - 1; g <= f + 1; ++g) {
        if (g < 0 || g > 7) {
            continue;
        }
        const int one = square + step + (g - f), two = one + step;
        if ((one >= 0 && one < 64 && (own_pawns & square_bit(one))) ||
            (two >= 0 && two < 64 && (own_pawns & square_bit(two)))) {
            add(side, KING_SHIELD_PAWN);
        }
        if ((REACH.file[g] & own_pawns) == 0) {
            add(side, KING_OPEN_FILE);
        }
    }
}

// The enemy king's distance to a passed pawn's next square counts five times, the own
// king's twice against it (distances capped at five).
int Evaluator::passer_king_distance(int side, int stop) const {
    const auto distance = [stop](int king) {
        const int files = std::abs((king & 7) - (stop & 7)),
                  ranks = std::abs((king >> 3) - (stop >> 3));
        return std::min(std::max(files, ranks), 5);
    };
    return 5 * distance(board.king_square(side ^ 1)) - 2 * distance(board.king_square(side));
}

// Pieces of the other side attacked by pawns, rooks and queens attacked by minor pieces, and
// pieces left attacked and undefended. Needs both sides' attacks.
void Evaluator::score_threats(int side) {
    const int enemy       = side ^ 1;
    const Squares targets = own[enemy] & ~pieces[enemy][PAWN] & ~pieces[enemy][KING];
    add(side, THREAT_BY_PAWN, few_of(targets & pawn_hits[side]));
    add(side, THREAT_MINOR_ON_MAJOR,
        few_of((pieces[enemy][ROOK] | pieces[enemy][QUEEN]) &
               (attacks_by[side][KNIGHT] | attacks_by[side][BISHOP])));
    add(side, THREAT_HANGING, few_of(targets & attacks[side] & ~attacks[enemy]));
    score_safe_checks(side);
    score_weak_king_squares(side);
}

// Squares around the enemy king that `side` hits and that only the king or queen guards.
void Evaluator::score_weak_king_squares(int side) {
    if (w.mg[KING_WEAK_SQUARE] == 0) {
        return;
    }
    const int enemy       = side ^ 1;
    const Squares hitters = pawn_hits[side] | attacks_by[side][KNIGHT] | attacks_by[side][BISHOP] |
                            attacks_by[side][ROOK] | attacks_by[side][QUEEN];
    const Squares guarded = pawn_hits[enemy] | attacks_by[enemy][KNIGHT] |
                            attacks_by[enemy][BISHOP] | attacks_by[enemy][ROOK];
    units[side] += w.mg[KING_WEAK_SQUARE] * few_of(zone[enemy] & hitters & ~guarded);
}

// Squares from which a piece of `side` could check the enemy king next move without being
// taken there add to the attack on that king.
void Evaluator::score_safe_checks(int side) {
    if (w.mg[KING_SAFE_CHECK] == 0) {
        return;  // the term is off in the engine's weights: its rays are not worth tracing
    }
    const int enemy        = side ^ 1;
    const int king         = board.king_square(enemy);
    const Squares straight = bb::rook_attacks(king, occupied);
    const Squares diagonal = bb::bishop_attacks(king, occupied);
    const Squares safe     = ~attacks[enemy] & ~own[side];
    const int checks       = few_of(attacks_by[side][KNIGHT] & REACH.knight[king] & safe) +
                       few_of(attacks_by[side][BISHOP] & diagonal & safe) +
                       few_of(attacks_by[side][ROOK] & straight & safe) +
                       few_of(attacks_by[side][QUEEN] & (straight | diagonal) & safe);
    units[side] += w.mg[KING_SAFE_CHECK] * checks;
}

// King danger grows with the square of the attack units; a single attacker counts for the
// given share of it.
int king_danger(int units, int attackers, int lone_percent) {
    if (attackers == 0 || (attackers == 1 && lone_percent == 0)) {
        return 0;
    }
    const int danger = std::min(units * units / 16, MAX_KING_DANGER);
    return attackers == 1 ? danger * lone_percent / 100 : danger;
}

int Evaluator::blend(const EvalStyle& style) const {
    int mg_total       = mg[WHITE] - mg[BLACK];
    const int eg_total = eg[WHITE] - eg[BLACK];
    for (int side = 0; side < 2; ++side) {
        int danger = king_danger(units[side], attackers[side], w.mg[KING_LONE_ATTACKER]);
        danger     = danger *
                 (side == style.engine_side ? style.attack_percent : style.safety_percent) / 100;
        mg_total += side == WHITE ? danger : -danger;
    }
    const int p = phase < FULL_PHASE ? phase : FULL_PHASE;
    int score   = (mg_total * p + eg_total * (FULL_PHASE - p)) / FULL_PHASE;

    // Without pawns, an edge of less than a rook seldom wins.
    const int strong = score > 0 ? WHITE : BLACK;
    if (pieces[strong][PAWN] == 0 && nonpawn[strong] - nonpawn[strong ^ 1] < w.mg[MATERIAL_ROOK]) {
        score /= 8;
    }
    if (style.trade_when_ahead) {
        const int engine_view = style.engine_side == WHITE ? score : -score;
        if (engine_view > 100) {
            const int bonus = (FULL_PHASE - p) * 2;
            score += style.engine_side == WHITE ? bonus : -bonus;
        }
    }
    return score;
}

}  // namespace

int evaluate(const Board& board, const EvalWeights& weights, const EvalStyle& style,
             PawnCache* pawns) {
    Evaluator e{board, weights};
    e.sort_pieces();
    e.pawn_terms(pawns);
    for (int side = 0; side < 2; ++side) {
        e.mg[side] += board.placement_mg(side);  // every piece's placement, kept by the board
        e.eg[side] += board.placement_eg(side);
        for (int type = ROOK; type < KING; ++type) {
            const int count = few_of(e.pieces[side][type]);
            e.add(side, MATERIAL_TERM[type], count);
            e.phase += PHASE_OF[type] * count;
            e.nonpawn[side] += weights.mg[MATERIAL_TERM[type]] * count;
            e.score_pieces(side, type);
        }
        e.score_passers(side);
        if (bb::more_than_one(e.pieces[side][BISHOP])) {
            e.add(side, BISHOP_PAIR);
        }
        for (Squares kings = e.pieces[side][KING]; kings != 0;) {
            e.score_king(side, pop_square(kings));
        }
    }
    e.score_threats(WHITE);
    e.score_threats(BLACK);
    e.add(board.side(), TEMPO);
    const int score = e.blend(style);
    return board.side() == WHITE ? score : -score;
}

}  // namespace full
