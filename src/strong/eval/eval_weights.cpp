// The evaluation's default weights, in centipawns (king attack terms are attack units whose
// square becomes the penalty), and the names the tuning tool prints them with.
#include "strong/eval/eval_weights.h"

namespace full {

namespace {

// clang-format off
constexpr EvalWeights DEFAULTS = {
    // mg
    {{
        80, 363, 387, 479, 1105,
        2, 5, 4, 5,
        -42, -43, -64, -15, -2, 46, 23,
        -8, -12, 9,
        36, 49, 20, 29,
        18, -15,
        5, 8, 4, 8,
        38,
        52, 48, 26, 50, 2, 12,
        5, 70 }},
    // eg
    {{
        100, 341, 361, 600, 980,
        6, 5, 4, -6,
        18, 7, 22, 25, 38, 52, 23,
        -20, -14, 9,
        44, -2, 22, 17,
        -4, 4,
        0, 0, 0, 0,
        14,
        6, 6, 14, 4, 2, 0,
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
