/*
 * Derives the late-move reduction table from two tunables, at start-up and again after each value
 * accepted in a tuning build.
 */
#include "strong/search/search_params.h"

#include <cmath>

namespace full {

void ReductionTable::fill() {
    const double base    = param(Param::LMR_BASE) / 100.0;
    const double divisor = param(Param::LMR_DIVISOR) / 100.0;
    // Row and column 0 stay zero, as log(0) is not finite.
    for (int d = 1; d < 64; ++d) {
        for (int m = 1; m < 64; ++m) {
            // The cast drops the fraction: with 82 and 225, d = m = 8 gives 0.82 + 4.32 / 2.25 =
            // 2.74, stored as 2.
            r[d][m] = static_cast<int8_t>(base + std::log(d) * std::log(m) / divisor);
        }
    }
}

ReductionTable REDUCTIONS = [] {
    ReductionTable table;
    table.fill();
    return table;
}();

bool set_tunable(std::string_view name, int value) {
#ifdef ENGINE_TUNE
    for (Tunable& tunable : TUNABLES) {
        if (tunable.name == name && value >= tunable.min && value <= tunable.max) {
            tunable.value = value;
            REDUCTIONS.fill();
            return true;
        }
    }
#else
    (void)name;
    (void)value;
#endif
    return false;
}

}  // namespace full
