// The full search's tunable numbers (margins, reductions, pruning depths) in one table:
// each with its range and the step a tuner perturbs it by. The search reads them through
// param(). In an ordinary build the table is constant and every read folds to its number;
// built with ENGINE_TUNE the values can be changed while the engine runs (UCI options of
// the same names, options/tuning_options.cpp), for tuning by self-play (tools/spsa.py).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace full {

struct Tunable {
    std::string_view name;
    int value;
    int min;
    int max;
    int step;  // the tuner's perturbation, about a tenth of the range
};

enum class Param {
    RFP_DEPTH,          // reverse futility: at most this depth left
    RFP_MARGIN,         // ... the evaluation above beta by this much per ply
    RFP_IMPROVING,      // ... less this much when the evaluation improves
    NMP_BASE,           // null move: the reduction's base
    NMP_DEPTH_DIVISOR,  // ... one more ply of reduction per this many plies of depth
    NMP_EVAL_DIVISOR,   // ... and per this much of evaluation above beta (two at most)
    SE_DEPTH,           // singular extension: from this depth on
    SE_MARGIN,          // ... the other moves below the table move's score by this per ply
    PRUNE_DEPTH,        // futility and late-move pruning: at most this depth left
    FUTILITY_BASE,      // futility: the evaluation this much below alpha ...
    FUTILITY_MARGIN,    // ... plus this much per ply
    LMP_BASE,           // late-move pruning: quiet moves after this many plus depth squared
    SEE_QUIET,          // quiet moves losing more than this times depth squared in exchange
    SEE_CAPTURE,        // captures losing more than this per ply of depth
    LMR_BASE,           // late-move reductions: hundredths of the formula's base
    LMR_DIVISOR,        // ... and of its divisor of log(depth) * log(moves)
    DELTA_MARGIN,       // capture search: captures that cannot bring the score this near alpha
    ASPIRATION_DEPTH,   // aspiration windows from this depth on ...
    ASPIRATION_WINDOW,  // ... this wide on each side of the last score
    COUNT
};

// clang-format off
#ifdef ENGINE_TUNE
inline std::array<Tunable, static_cast<std::size_t>(Param::COUNT)> TUNABLES = {{
#else
inline constexpr std::array<Tunable, static_cast<std::size_t>(Param::COUNT)> TUNABLES = {{
#endif
    // name, value, min, max, step
    {"RfpDepth", 5, 2, 12, 1},
    {"RfpMargin", 86, 30, 200, 10},
    {"RfpImproving", 36, 0, 120, 8},
    {"NmpBase", 2, 1, 6, 1},
    {"NmpDepthDivisor", 4, 2, 8, 1},
    {"NmpEvalDivisor", 204, 50, 500, 25},
    {"SeDepth", 6, 4, 12, 1},
    {"SeMargin", 2, 1, 6, 1},
    {"PruneDepth", 4, 1, 8, 1},
    {"FutilityBase", 84, 0, 300, 15},
    {"FutilityMargin", 96, 30, 250, 12},
    {"LmpBase", 4, 0, 10, 1},
    {"SeeQuiet", 25, 0, 120, 8},
    {"SeeCapture", 103, 20, 250, 12},
    {"LmrBase", 82, 0, 200, 10},
    {"LmrDivisor", 225, 120, 400, 15},
    {"DeltaMargin", 214, 50, 500, 20},
    {"AspirationDepth", 5, 1, 10, 1},
    {"AspirationWindow", 20, 5, 100, 4},
}};
// clang-format on

constexpr int param(Param p) {
    return TUNABLES[static_cast<std::size_t>(p)].value;
}

// Late-move reductions by depth and number of moves searched, from LMR_BASE and LMR_DIVISOR.
struct ReductionTable {
    std::array<std::array<int8_t, 64>, 64> r{};
    void fill();
};
extern ReductionTable REDUCTIONS;

// Sets a tunable (checked against its range; false when outside it or none of that name)
// and refills what is derived from it. Only a tuning build's table can change.
bool set_tunable(std::string_view name, int value);

}  // namespace full
