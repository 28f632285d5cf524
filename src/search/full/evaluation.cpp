// The full search's evaluation. One pass finds the pawns (files, ranks, pawn attacks), a
// second scores every piece; middlegame and endgame sums are blended by the material left.
#include "search/full/evaluation.h"

#include "search/full/board_link.h"
#include "search/full/piece_tables.h"

#include <cstdint>

namespace full {

namespace {

// Rook directions 0..3, bishop directions 4..7, as file and rank steps.
constexpr int DIR_FILE[8]     = {-1, 1, 0, 0, -1, 1, -1, 1};
constexpr int DIR_RANK[8]     = {0, 0, -1, 1, -1, -1, 1, 1};
constexpr int JUMP_FILE[8]    = {2, 2, -2, -2, -1, 1, -1, 1};
constexpr int JUMP_RANK[8]    = {-1, 1, -1, 1, 2, 2, -2, -2};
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

inline int colour_of(uint8_t code) {
    return (code & BLACK_PART) ? BLACK : WHITE;
}
inline uint64_t bit(int square) {
    return uint64_t{1} << square;
}
inline int relative_rank(int side, int rank) {
    return side == WHITE ? rank : 7 - rank;
}

struct Evaluator {
    const Position& pos;
    const EvalWeights& w;
    int mg[2]             = {0, 0};
    int eg[2]             = {0, 0};
    int units[2]          = {0, 0};  // attack units against the enemy king
    int attackers[2]      = {0, 0};
    int phase             = 0;
    int bishops[2]        = {0, 0};
    int nonpawn[2]        = {0, 0};
    int pawn_total[2]     = {0, 0};
    int pawns_on[2][8]    = {};
    int lowest[2][8]      = {};  // lowest and highest rank of each side's pawns per file
    int highest[2][8]     = {};
    uint64_t pawn_hits[2] = {0, 0};
    uint64_t zone[2]      = {0, 0};  // squares around each king
    uint64_t own[2]       = {0, 0};

    void add(int side, int term, int count = 1) {
        mg[side] += w.mg[term] * count;
        eg[side] += w.eg[term] * count;
    }
    void scan_pawns_and_zones();
    void score_pawn(int side, int square);
    void score_piece(int side, int type, int square);
    int reach(int side, int type, int square, uint64_t& hits) const;
    void score_king(int side, int square);
    int blend(const EvalStyle& style) const;
};

void Evaluator::scan_pawns_and_zones() {
    for (int f = 0; f < 8; ++f) {
        lowest[0][f] = lowest[1][f] = 8;
        highest[0][f] = highest[1][f] = -1;
    }
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = pos.board[s];
        if (code == EMPTY) {
            continue;
        }
        const int side = colour_of(code);
        own[side] |= bit(s);
        if ((code & TYPE_MASK) != PAWN) {
            continue;
        }
        const int f = s & 7, r = s >> 3;
        ++pawns_on[side][f];
        ++pawn_total[side];
        lowest[side][f]  = r < lowest[side][f] ? r : lowest[side][f];
        highest[side][f] = r > highest[side][f] ? r : highest[side][f];
        const int ahead  = side == WHITE ? r + 1 : r - 1;
        if (ahead >= 0 && ahead <= 7) {
            if (f > 0) {
                pawn_hits[side] |= bit(ahead * 8 + f - 1);
            }
            if (f < 7) {
                pawn_hits[side] |= bit(ahead * 8 + f + 1);
            }
        }
    }
    for (int side = 0; side < 2; ++side) {
        const int k = king_square(pos, side) & 63;
        for (int df = -1; df <= 1; ++df) {
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = (k & 7) + df, r = (k >> 3) + dr;
                if (on_board(f, r)) {
                    zone[side] |= bit(r * 8 + f);
                }
            }
        }
    }
}

void Evaluator::score_pawn(int side, int square) {
    const int f = square & 7, r = square >> 3;
    const int enemy = side ^ 1;
    const bool isolated =
        (f == 0 || pawns_on[side][f - 1] == 0) && (f == 7 || pawns_on[side][f + 1] == 0);
    if (isolated) {
        add(side, PAWN_ISOLATED);
    }
    if (pawn_hits[side] & bit(square)) {
        add(side, PAWN_SUPPORTED);
    }
    bool passed = true;
    for (int g = f - 1; g <= f + 1 && passed; ++g) {
        if (g < 0 || g > 7) {
            continue;
        }
        passed = side == WHITE ? highest[enemy][g] <= r : lowest[enemy][g] >= r;
    }
    // Only the foremost pawn of a doubled pair can be passed.
    if (passed && (side == WHITE ? highest[side][f] == r : lowest[side][f] == r)) {
        const int rr = relative_rank(side, r);
        if (rr >= 1 && rr <= 6) {
            add(side, PASSED_RANK_2 + rr - 1);
            const int next = side == WHITE ? square + 8 : square - 8;
            if (next >= 0 && next < 64 && pos.board[next] == EMPTY) {
                add(side, PASSED_FREE_PATH);
            }
        }
    }
}

// Squares the piece reaches that are not its own side's and not guarded by enemy pawns;
// `hits` collects every square it attacks.
int Evaluator::reach(int side, int type, int square, uint64_t& hits) const {
    const uint64_t safe = ~(own[side] | pawn_hits[side ^ 1]);
    const int f = square & 7, r = square >> 3;
    if (type == KNIGHT) {
        for (int j = 0; j < 8; ++j) {
            if (on_board(f + JUMP_FILE[j], r + JUMP_RANK[j])) {
                hits |= bit((r + JUMP_RANK[j]) * 8 + f + JUMP_FILE[j]);
            }
        }
    } else {
        const int first = type == BISHOP ? 4 : 0;
        const int last  = type == ROOK ? 3 : 7;
        for (int d = first; d <= last; ++d) {
            int tf = f + DIR_FILE[d], tr = r + DIR_RANK[d];
            while (on_board(tf, tr)) {
                const int t = tr * 8 + tf;
                hits |= bit(t);
                if (pos.board[t] != EMPTY) {
                    break;
                }
                tf += DIR_FILE[d];
                tr += DIR_RANK[d];
            }
        }
    }
    return __builtin_popcountll(hits & safe);
}

void Evaluator::score_piece(int side, int type, int square) {
    const int f = square & 7, r = square >> 3;
    uint64_t hits   = 0;
    const int count = reach(side, type, square, hits);
    add(side, MOBILITY_TERM[type], count - USUAL_REACH[type]);
    const int on_zone = __builtin_popcountll(hits & zone[side ^ 1]);
    if (on_zone > 0) {
        units[side] += w.mg[ATTACK_TERM[type]] * on_zone;
        ++attackers[side];
    }
    if (type == BISHOP) {
        ++bishops[side];
    } else if (type == ROOK) {
        if (pawns_on[side][f] == 0) {
            add(side, pawns_on[side ^ 1][f] == 0 ? ROOK_OPEN_FILE : ROOK_HALF_OPEN_FILE);
        }
        if (relative_rank(side, r) == 6) {
            add(side, ROOK_SEVENTH);
        }
    }
}

void Evaluator::score_king(int side, int square) {
    const int f = square & 7, r = square >> 3;
    if (relative_rank(side, r) > 1) {
        return;
    }
    const int step     = side == WHITE ? 8 : -8;
    const uint8_t pawn = static_cast<uint8_t>(colour_part(side) | PAWN);
    for (int g = f - 1; g <= f + 1; ++g) {
        if (g < 0 || g > 7) {
            continue;
        }
        const int one = square + step + (g - f), two = one + step;
        if ((one >= 0 && one < 64 && pos.board[one] == pawn) ||
            (two >= 0 && two < 64 && pos.board[two] == pawn)) {
            add(side, KING_SHIELD_PAWN);
        }
        if (pawns_on[side][g] == 0) {
            add(side, KING_OPEN_FILE);
        }
    }
}

// King danger grows with the square of the attack units, once two pieces join the attack.
int king_danger(int units, int attackers) {
    if (attackers < 2) {
        return 0;
    }
    const int danger = units * units / 16;
    return danger < MAX_KING_DANGER ? danger : MAX_KING_DANGER;
}

int Evaluator::blend(const EvalStyle& style) const {
    int mg_total       = mg[WHITE] - mg[BLACK];
    const int eg_total = eg[WHITE] - eg[BLACK];
    for (int side = 0; side < 2; ++side) {
        int danger = king_danger(units[side], attackers[side]);
        danger     = danger *
                 (side == style.engine_side ? style.attack_percent : style.safety_percent) / 100;
        mg_total += side == WHITE ? danger : -danger;
    }
    const int p = phase < FULL_PHASE ? phase : FULL_PHASE;
    int score   = (mg_total * p + eg_total * (FULL_PHASE - p)) / FULL_PHASE;

    // Without pawns, an edge of less than a rook seldom wins.
    const int strong = score > 0 ? WHITE : BLACK;
    if (pawn_total[strong] == 0 && nonpawn[strong] - nonpawn[strong ^ 1] < w.mg[MATERIAL_ROOK]) {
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

EvalStyle style_weights(int style, int engine_side) {
    EvalStyle s;
    s.engine_side = engine_side;
    switch (style) {
    case 0:
        s.attack_percent = 80;
        s.safety_percent = 130;
        break;
    case 2:
        s.attack_percent = 150;
        s.safety_percent = 80;
        break;
    case 3:
        s.attack_percent   = 110;
        s.safety_percent   = 110;
        s.trade_when_ahead = true;
        break;
    default:
        break;
    }
    return s;
}

int evaluate(const Position& pos, const EvalWeights& weights, const EvalStyle& style) {
    Evaluator e{pos, weights};
    e.scan_pawns_and_zones();
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = pos.board[s];
        const int type     = code & TYPE_MASK;
        if (code == EMPTY || type < PAWN || type > KING) {
            continue;
        }
        const int side = colour_of(code);
        const int view = side == WHITE ? s : s ^ 56;
        e.mg[side] += PLACEMENT.mg[type][view];
        e.eg[side] += PLACEMENT.eg[type][view];
        if (type == KING) {
            e.score_king(side, s);
            continue;
        }
        e.add(side, MATERIAL_TERM[type]);
        if (type == PAWN) {
            e.score_pawn(side, s);
            continue;
        }
        e.phase += PHASE_OF[type];
        e.nonpawn[side] += weights.mg[MATERIAL_TERM[type]];
        e.score_piece(side, type, s);
    }
    for (int side = 0; side < 2; ++side) {
        for (int f = 0; f < 8; ++f) {
            if (e.pawns_on[side][f] > 1) {
                e.add(side, PAWN_DOUBLED, e.pawns_on[side][f] - 1);
            }
        }
        if (e.bishops[side] >= 2) {
            e.add(side, BISHOP_PAIR);
        }
    }
    e.add(pos.side_to_move == WHITE ? WHITE : BLACK, TEMPO);
    const int score = e.blend(style);
    return pos.side_to_move == WHITE ? score : -score;
}

int evaluate(const Position& pos) {
    return evaluate(pos, default_weights(), EvalStyle{});
}

}  // namespace full
