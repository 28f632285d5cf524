// The evaluation's default weights, in centipawns (king attack terms are attack units whose
// square becomes the penalty), and the names the tuning tool prints them with.
#include "search/full/eval_weights.h"

namespace full {

namespace {

// clang-format off
constexpr EvalWeights DEFAULTS = {
    // mg
    {{
        74, 357, 389, 473, 1097,
        2, 5, 2, 5,
        -34, -51, -66, -21, 6, 46, 25,
        -12, -18, 9,
        32, 57, 18, 37,
        18, -19,
        5, 10, 2, 8,
        36,
        54, 48, 24, 42, 2, 10,
        5, 74 }},
    // eg
    {{
        102, 333, 355, 592, 988,
        6, 7, 6, -4,
        16, -1, 14, 23, 46, 60, 19,
        -14, -10, 13,
        36, -8, 18, 25,
        -4, 2,
        0, 0, 0, 0,
        14,
        4, 2, 22, -4, 2, 0,
        0, 0 }},
};
// clang-format on

constexpr const char* NAMES[TERM_COUNT] = {
    "material_pawn",    "material_knight",       "material_bishop",
    "material_rook",    "material_queen",        "mobility_knight",
    "mobility_bishop",  "mobility_rook",         "mobility_queen",
    "passed_rank_2",    "passed_rank_3",         "passed_rank_4",
    "passed_rank_5",    "passed_rank_6",         "passed_rank_7",
    "passed_free_path", "pawn_doubled",          "pawn_isolated",
    "pawn_supported",   "bishop_pair",           "rook_open_file",
    "rook_half_open",   "rook_seventh",          "king_shield_pawn",
    "king_open_file",   "king_attack_knight",    "king_attack_bishop",
    "king_attack_rook", "king_attack_queen",     "tempo",
    "threat_by_pawn",   "threat_minor_on_major", "threat_hanging",
    "knight_outpost",   "passed_king_proximity", "king_safe_check",
    "king_weak_square", "king_lone_attacker"};

}  // namespace

const EvalWeights& default_weights() {
    return DEFAULTS;
}

const char* term_name(int term) {
    return term >= 0 && term < TERM_COUNT ? NAMES[term] : "?";
}

}  // namespace full
