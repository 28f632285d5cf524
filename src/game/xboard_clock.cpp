// The XBoard clocks: the level's allotment counted from the front end's remaining time, capped
// by the clock allotment that keeps a reserve for the pipe's delays.
#include "game/xboard_clock.h"

#include "protocol/time_allotment.h"

#include <algorithm>

namespace {

int32_t to_int32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

// The level's allotment rule with `remaining` centiseconds on the engine's clock.
int64_t level_allotment(const Position& pos, const EngineSettings& s, int64_t remaining) {
    const int64_t material = std::min(pos.white_material, pos.black_material) + 8;
    if (s.control_period == 0 || s.moves_per_control <= 0) {
        if (s.increment == 0) {
            return remaining / material;
        }
        return std::min(remaining / material + s.increment, remaining / 4);
    }
    // The control period the coming move belongs to, as the search driver counts it.
    const int64_t period     = s.engine_moves / s.moves_per_control + 1;
    const int64_t moves_left = int64_t{s.moves_per_control} * period - s.engine_moves + 4;
    return remaining / std::max<int64_t>(1, std::min(moves_left, material));
}

}  // namespace

bool xboard_time_limits(const Position& pos, const EngineSettings& settings, const GuiClock& clock,
                        TimeLimits& limits) {
    if (settings.level_mode != LEVEL_TIME && settings.level_mode != LEVEL_TIME_AND_DEPTH) {
        return false;
    }
    if (clock.seconds_per_move > 0) {
        const int64_t centis = int64_t{clock.seconds_per_move} * 100 - XBOARD_OVERHEAD_MS / 10;
        limits               = {to_int32(centis), to_int32(centis)};
        return true;
    }
    if (!clock.known) {
        return false;
    }
    const int64_t remaining     = std::max<int32_t>(clock.engine_centis, 0);
    const int moves_per_control = settings.control_period != 0 ? settings.moves_per_control : 0;
    const TimeAllotment cap =
        allot_xboard_time(remaining, int64_t{settings.increment} * 10, moves_per_control,
                          settings.engine_moves, XBOARD_OVERHEAD_MS);
    const int64_t allotment = std::min(level_allotment(pos, settings, remaining), cap.soft_ms / 10);
    const int64_t budget    = std::min(4 * allotment, cap.hard_ms / 10);
    limits                  = {to_int32(allotment), to_int32(budget)};
    return true;
}
