// The full search's evaluation. The pawn terms come from the pawn cache or one pass over the
// pawns; then each side's pieces are scored by type, and the threats and king attacks from
// the squares both sides reach. Middlegame and endgame values are summed packed in one word,
// White's terms minus Black's, and blended by the material left.
#include "strong/eval/evaluation.h"

#include "strong/board/board.h"
#include "strong/eval/piece_tables.h"
#include "strong/eval/reach_tables.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace full {

EvalTerms::EvalTerms(const EvalWeights& weights) : w(weights) {
    for (int term = 0; term < TERM_COUNT; ++term) {
        packed[term] = pack_score(weights.mg[term], weights.eg[term]);
    }
}

namespace {

constexpr int PHASE_OF[7]     = {0, 0, 2, 1, 1, 4, 0};  // by type: rook 2, minor 1, queen 4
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

constexpr Squares RANK_BITS = 0xFF;

// A side's ranks by number as seen from its own side (0 the first rank).
constexpr Squares own_rank(int side, int rank) {
    return RANK_BITS << (8 * (side == WHITE ? rank : 7 - rank));
}

// Where a king on its own first two ranks finds its shield: the squares one and two ranks
// ahead on its file and the files beside it. Empty for a king further up.
struct ShieldTables {
    Squares shield[2][64]   = {};
    uint8_t files_around[8] = {};  // the file and its neighbours, one bit a file
};

constexpr ShieldTables make_shield_tables() {
    ShieldTables t;
    for (int f = 0; f < 8; ++f) {
        for (int g = std::max(f - 1, 0); g <= std::min(f + 1, 7); ++g) {
            t.files_around[f] = static_cast<uint8_t>(t.files_around[f] | (1 << g));
        }
    }
    for (int side = 0; side < 2; ++side) {
        for (int s = 0; s < 64; ++s) {
            const int rr = side == WHITE ? s >> 3 : 7 - (s >> 3);
            if (rr > 1) {
                continue;
            }
            const int step = side == WHITE ? 8 : -8;
            for (int g = 0; g < 8; ++g) {
                if ((t.files_around[s & 7] >> g) & 1) {
                    const int one = (s & ~7) + g + step;
                    t.shield[side][s] |= square_bit(one) | square_bit(one + step);
                }
            }
        }
    }
    return t;
}

constexpr ShieldTables SHIELD = make_shield_tables();

// The files holding a square of `squares`, one bit a file.
inline unsigned file_set(Squares squares) {
    squares |= squares >> 32;
    squares |= squares >> 16;
    squares |= squares >> 8;
    return static_cast<unsigned>(squares & RANK_BITS);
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

struct Evaluator {
    Evaluator(const Board& b, const EvalTerms& terms) : board(b), t(terms) {}
    const Board& board;
    const EvalTerms& t;
    PackedScore score    = 0;       // White's terms minus Black's
    int units[2]         = {0, 0};  // attack units against the enemy king
    int attackers[2]     = {0, 0};
    int phase            = 0;
    int nonpawn[2]       = {0, 0};
    Squares occupied     = 0;
    Squares pawn_hits[2] = {0, 0};
    Squares zone[2]      = {0, 0};  // squares around each king
    Squares attacks[2]   = {0, 0};  // every square each side attacks
    Squares attacks_by[2][7];       // by side and piece type, knight to queen (set by
                                    // score_pieces before use)
    Squares passers[2] = {0, 0};

    template <int Side> void add(int term, int count = 1) {
        if constexpr (Side == WHITE) {
            score += t.packed[term] * count;
        } else {
            score -= t.packed[term] * count;
        }
    }

    void setup();
    void pawn_terms(PawnCache* cache);
    template <int Side> void score_pawns();
    template <int Side> void score_side();
    template <int Side> void score_passers();
    template <int Side, int Type> void score_pieces();
    template <int Side> void score_king();
    template <int Side> void score_threats();
    template <int Side> int passer_king_distance(int stop) const;
    int blend(const EvalStyle& style) const;
};

void Evaluator::setup() {
    occupied            = board.occupied();
    const Squares white = board.pieces(WHITE, PAWN), black = board.pieces(BLACK, PAWN);
    pawn_hits[WHITE] = bb::pawn_set_attacks(WHITE, white);
    pawn_hits[BLACK] = bb::pawn_set_attacks(BLACK, black);
    for (int side = 0; side < 2; ++side) {
        const int king = board.king_square(side);
        zone[side]     = REACH.king_zone[king];
        attacks[side]  = pawn_hits[side] | (zone[side] & ~square_bit(king));
    }
}

template <int Side> void Evaluator::score_pawns() {
    const Squares mine = board.pieces(Side, PAWN), theirs = board.pieces(Side ^ 1, PAWN);
    add<Side>(MATERIAL_PAWN, count_of(mine));
    int isolated = 0;
    for (Squares left = mine; left != 0;) {
        const int square = pop_square(left);
        isolated += (REACH.beside[square & 7] & mine) == 0 ? 1 : 0;
        // Only the foremost pawn of a doubled pair can be passed.
        if ((REACH.passage[Side][square] & theirs) != 0 ||
            (REACH.front[Side][square] & mine) != 0) {
            continue;
        }
        const int rr = Side == WHITE ? square >> 3 : 7 - (square >> 3);
        if (rr >= 1 && rr <= 6) {
            add<Side>(PASSED_RANK_2 + rr - 1);
            passers[Side] |= square_bit(square);
        }
    }
    add<Side>(PAWN_ISOLATED, isolated);
    add<Side>(PAWN_SUPPORTED, count_of(mine & pawn_hits[Side]));
    // Every pawn beyond the first on its file counts as doubled.
    add<Side>(PAWN_DOUBLED, count_of(mine) - std::popcount(file_set(mine)));
}

// The pawns' material and structure, which depend on the pawns alone: taken from
// the cache when it holds them for these pawns.
void Evaluator::pawn_terms(PawnCache* cache) {
    const Squares white = board.pieces(WHITE, PAWN), black = board.pieces(BLACK, PAWN);
    PawnCache::Entry* entry = cache != nullptr ? &cache->slot(white, black) : nullptr;
    if (entry != nullptr && entry->white == white && entry->black == black) {
        score += entry->score;
        passers[WHITE] = entry->passers[WHITE];
        passers[BLACK] = entry->passers[BLACK];
        return;
    }
    const PackedScore before = score;
    score_pawns<WHITE>();
    score_pawns<BLACK>();
    if (entry != nullptr) {
        *entry = PawnCache::Entry{white, black, {passers[0], passers[1]}, score - before};
    }
}

// What a passed pawn's path and the kings add; they depend on more than the pawns.
template <int Side> void Evaluator::score_passers() {
    for (Squares left = passers[Side]; left != 0;) {
        const int square = pop_square(left);
        const int rr     = Side == WHITE ? square >> 3 : 7 - (square >> 3);
        const int next   = Side == WHITE ? square + 8 : square - 8;
        if (board.piece_on(next) == EMPTY) {
            add<Side>(PASSED_FREE_PATH);
        }
        if (rr >= 3) {
            add<Side>(PASSED_KING_PROXIMITY, passer_king_distance<Side>(next) * (rr - 2));
        }
    }
}

// The enemy king's distance to a passed pawn's next square counts five times, the own
// king's twice against it (distances capped at five).
template <int Side> int Evaluator::passer_king_distance(int stop) const {
    const auto distance = [stop](int king) {
        const int files = std::abs((king & 7) - (stop & 7)),
                  ranks = std::abs((king >> 3) - (stop >> 3));
        return std::min(std::max(files, ranks), 5);
    };
    return 5 * distance(board.king_square(Side ^ 1)) - 2 * distance(board.king_square(Side));
}

// Every square a piece of `Type` on `square` attacks.
template <int Type> Squares reach(int square, Squares occupied) {
    if constexpr (Type == KNIGHT) {
        return REACH.knight[square];
    } else if constexpr (Type == BISHOP) {
        return bb::bishop_attacks(square, occupied);
    } else if constexpr (Type == ROOK) {
        return bb::rook_attacks(square, occupied);
    } else {
        return bb::queen_attacks(square, occupied);
    }
}

// Material and mobility; mobility counts the squares reached that are neither the piece's
// own side's nor guarded by enemy pawns.
template <int Side, int Type> void Evaluator::score_pieces() {
    constexpr int ENEMY = Side ^ 1;
    const Squares mine  = board.pieces(Side, Type);
    if (mine == 0) {
        attacks_by[Side][Type] = 0;
        return;  // every term below would add nothing
    }
    const int count = few_of(mine);
    add<Side>(MATERIAL_TERM[Type], count);
    phase += PHASE_OF[Type] * count;
    nonpawn[Side] += t.w.mg[MATERIAL_TERM[Type]] * count;
    const Squares safe = ~(board.pieces(Side) | pawn_hits[ENEMY]);
    Squares reached    = 0;
    int mobility = 0, on_zone = 0, zone_attackers = 0;
    for (Squares left = mine; left != 0;) {
        const int square   = pop_square(left);
        const Squares hits = reach<Type>(square, occupied);
        reached |= hits;
        mobility += count_of(hits & safe);
        const int hits_on_zone = few_of(hits & zone[ENEMY]);
        on_zone += hits_on_zone;
        zone_attackers += hits_on_zone > 0 ? 1 : 0;
        if constexpr (Type == ROOK) {
            const Squares file = REACH.file[square & 7];
            if ((file & board.pieces(Side, PAWN)) == 0) {
                add<Side>((file & board.pieces(ENEMY, PAWN)) == 0 ? ROOK_OPEN_FILE
                                                                  : ROOK_HALF_OPEN_FILE);
            }
        }
    }
    add<Side>(MOBILITY_TERM[Type], mobility - USUAL_REACH[Type] * count);
    units[Side] += t.w.mg[ATTACK_TERM[Type]] * on_zone;
    attackers[Side] += zone_attackers;
    attacks[Side] |= reached;
    attacks_by[Side][Type] = reached;
    if constexpr (Type == ROOK) {
        add<Side>(ROOK_SEVENTH, few_of(mine & own_rank(Side, 6)));
    }
    if constexpr (Type == KNIGHT) {
        // On the fourth to sixth rank, guarded by a pawn, and no enemy pawn can chase it.
        const Squares ranks = own_rank(Side, 3) | own_rank(Side, 4) | own_rank(Side, 5);
        for (Squares left = mine & ranks & pawn_hits[Side]; left != 0;) {
            const int square = pop_square(left);
            if ((REACH.passage[Side][square] & ~REACH.file[square & 7] &
                 board.pieces(ENEMY, PAWN)) == 0) {
                add<Side>(KNIGHT_OUTPOST);
            }
        }
    }
}

// Pawns in front of a king on its first two ranks, and files at it without an own pawn.
template <int Side> void Evaluator::score_king() {
    const int square = board.king_square(Side);
    if ((Side == WHITE ? square >> 3 : 7 - (square >> 3)) > 1) {
        return;
    }
    const Squares own_pawns = board.pieces(Side, PAWN);
    add<Side>(KING_SHIELD_PAWN, std::popcount(file_set(own_pawns & SHIELD.shield[Side][square])));
    add<Side>(KING_OPEN_FILE,
              std::popcount(SHIELD.files_around[square & 7] & ~file_set(own_pawns)));
}

template <int Side> void Evaluator::score_side() {
    score_pieces<Side, ROOK>();
    score_pieces<Side, KNIGHT>();
    score_pieces<Side, BISHOP>();
    score_pieces<Side, QUEEN>();
    score_passers<Side>();
    if (bb::more_than_one(board.pieces(Side, BISHOP))) {
        add<Side>(BISHOP_PAIR);
    }
    score_king<Side>();
}

// Pieces of the other side attacked by pawns, rooks and queens attacked by minor pieces, and
// pieces left attacked and undefended; then the king attack's safe checks (squares from which
// a piece could check the enemy king without being taken there) and weak squares (around the
// enemy king, hit, and guarded by no minor piece, rook or pawn). Needs both sides' attacks.
template <int Side> void Evaluator::score_threats() {
    constexpr int ENEMY   = Side ^ 1;
    const Squares* by     = attacks_by[Side];
    const Squares* theirs = attacks_by[ENEMY];
    const Squares targets =
        board.pieces(ENEMY) & ~board.pieces(ENEMY, PAWN) & ~board.pieces(ENEMY, KING);
    add<Side>(THREAT_BY_PAWN, few_of(targets & pawn_hits[Side]));
    add<Side>(THREAT_MINOR_ON_MAJOR,
              few_of((board.pieces(ENEMY, ROOK) | board.pieces(ENEMY, QUEEN)) &
                     (by[KNIGHT] | by[BISHOP])));
    add<Side>(THREAT_HANGING, few_of(targets & attacks[Side] & ~attacks[ENEMY]));
    if (t.w.mg[KING_SAFE_CHECK] != 0) {
        const int king         = board.king_square(ENEMY);
        const Squares straight = bb::rook_attacks(king, occupied);
        const Squares diagonal = bb::bishop_attacks(king, occupied);
        const Squares safe     = ~attacks[ENEMY] & ~board.pieces(Side);
        const int checks =
            few_of(by[KNIGHT] & REACH.knight[king] & safe) + few_of(by[BISHOP] & diagonal & safe) +
            few_of(by[ROOK] & straight & safe) + few_of(by[QUEEN] & (straight | diagonal) & safe);
        units[Side] += t.w.mg[KING_SAFE_CHECK] * checks;
    }
    if (t.w.mg[KING_WEAK_SQUARE] != 0) {
        const Squares hitters = pawn_hits[Side] | by[KNIGHT] | by[BISHOP] | by[ROOK] | by[QUEEN];
        const Squares guarded = pawn_hits[ENEMY] | theirs[KNIGHT] | theirs[BISHOP] | theirs[ROOK];
        units[Side] += t.w.mg[KING_WEAK_SQUARE] * few_of(zone[ENEMY] & hitters & ~guarded);
    }
}

int Evaluator::blend(const EvalStyle& style) const {
    const EvalWeights& w = t.w;
    int mg_total         = mg_of(score);
    const int eg_total   = eg_of(score);
    for (int side = 0; side < 2; ++side) {
        int danger = king_danger(units[side], attackers[side], w.mg[KING_LONE_ATTACKER]);
        danger     = danger *
                 (side == style.engine_side ? style.attack_percent : style.safety_percent) / 100;
        mg_total += side == WHITE ? danger : -danger;
    }
    const int p = phase < FULL_PHASE ? phase : FULL_PHASE;
    int result  = (mg_total * p + eg_total * (FULL_PHASE - p)) / FULL_PHASE;

    // Without pawns, an edge of less than a rook seldom wins.
    const int strong = result > 0 ? WHITE : BLACK;
    if (board.pieces(strong, PAWN) == 0 &&
        nonpawn[strong] - nonpawn[strong ^ 1] < w.mg[MATERIAL_ROOK]) {
        result /= 8;
    }
    if (style.trade_when_ahead) {
        const int engine_view = style.engine_side == WHITE ? result : -result;
        if (engine_view > TRADE_LEAD_CP) {
            const int bonus = (FULL_PHASE - p) * TRADE_BONUS_PER_PHASE;
            result += style.engine_side == WHITE ? bonus : -bonus;
        }
    }
    return result;
}

}  // namespace

int material_phase(const Board& board) {
    int phase = 0;
    for (int type = ROOK; type <= QUEEN; ++type) {
        phase += PHASE_OF[type] * bb::count(board.of_type(type));
    }
    return phase;
}

int evaluate(const Board& board, const EvalTerms& terms, const EvalStyle& style, PawnCache* pawns) {
    Evaluator e(board, terms);
    e.score = board.placement();
    e.setup();
    e.pawn_terms(pawns);
    e.score_side<WHITE>();
    e.score_side<BLACK>();
    e.score_threats<WHITE>();
    e.score_threats<BLACK>();
    if (board.side() == WHITE) {
        e.add<WHITE>(TEMPO);
    } else {
        e.add<BLACK>(TEMPO);
    }
    const int score = e.blend(style);
    return board.side() == WHITE ? score : -score;
}

}  // namespace full
