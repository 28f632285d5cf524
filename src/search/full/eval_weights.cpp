// The evaluation's default weights, in centipawns (king attack terms are attack units whose
// square becomes the penalty), and the names the tuning tool prints them with.
#include "search/full/eval_weights.h"

namespace full {

namespace {

// clang-format off
constexpr EvalWeights DEFAULTS = {
    // mg
    {{ 82, 337, 365, 477, 1025,
        4, 5, 2, 1,
        0, 5, 10, 25, 50, 80, 5,
       -10, -12, 5,
        30, 25, 12, 15,
        12, -15,
        5, 4, 6, 8,
        12,
        50, 40, 30, 0, 0, 0 }},
    // eg
    {{ 94, 281, 297, 512, 936,
        4, 5, 4, 2,
        10, 15, 30, 55, 90, 140, 15,
       -20, -12, 5,
        50, 10, 6, 25,
        0, 0,
        0, 0, 0, 0,
        8,
        40, 30, 20, 0, 2, 0 }},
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
    "knight_outpost",   "passed_king_proximity", "king_safe_check"};

}  // namespace

const EvalWeights& default_weights() {
    return DEFAULTS;
}

const char* term_name(int term) {
    return term >= 0 && term < TERM_COUNT ? NAMES[term] : "?";
}

}  // namespace full
