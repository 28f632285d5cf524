// The time policy. The level modes' allotment rule; the clock allotment (a share of the usable
// time plus most of the increment, capped so that an iteration started just before the soft
// limit can still be cut off well before the flag); and their mapping onto both searches.
#include "search/time_policy.h"

#include "core/int_range.h"

#include <algorithm>

namespace {

constexpr int64_t SUDDEN_DEATH_HORIZON = 30;  // moves the remaining time is spread over
constexpr int64_t MAX_RESERVED_MOVES   = 50;
constexpr int64_t MAX_CLOCK_MS         = INT64_C(1) << 40;  // about 35 years
// The full search starts no iteration past this share of the move's allotment: a new
// iteration usually costs more than all earlier ones together.
constexpr int64_t FULL_SOFT_SHARE_PERCENT = 55;
// It stops outright where the designed search's clock would be near firing.
constexpr int64_t FULL_HARD_ALLOTMENTS = 3;
// An allotment that no search reaches: the think runs until it is stopped.
constexpr int32_t ENDLESS_CENTISECONDS = INT32_MAX / 64;

int64_t non_negative(int64_t value) {
    return std::clamp<int64_t>(value, 0, MAX_CLOCK_MS);
}

bool level_timed(const EngineSettings& settings, int mode) {
    if (mode != THINK_MOVE) {
        return mode == THINK_HINT;
    }
    return settings.level_mode == LEVEL_TIME || settings.level_mode == LEVEL_TIME_AND_DEPTH;
}

// A timed think with `allotment` and `budget` centiseconds; the full search deepens until
// its share of the allotment is gone and stops at `hard_ms`.
ThinkTime timed_think(int32_t allotment, int32_t budget, int64_t hard_ms) {
    ThinkTime time;
    time.timed     = true;
    time.allotment = allotment;
    time.budget    = budget;
    time.soft_ms   = std::max<int64_t>(int64_t{allotment} * 10 * FULL_SOFT_SHARE_PERCENT / 100, 1);
    time.hard_ms   = std::max<int64_t>(hard_ms, 1);
    return time;
}

ThinkTime level_time(const Position& pos, const EngineSettings& settings, int mode) {
    const int32_t allotment = compute_allotment(pos, settings, mode);
    return timed_think(allotment, clamp_to_int32(4 * int64_t{allotment}),
                       int64_t{allotment} * 10 * FULL_HARD_ALLOTMENTS);
}

// The level's allotment rule with `remaining` centiseconds on the engine's clock.
int64_t level_clock_allotment(const Position& pos, const EngineSettings& s, int64_t remaining) {
    const int64_t material = std::min(pos.white_material, pos.black_material) + 8;
    if (s.control_period == 0 || s.moves_per_control <= 0) {
        if (s.increment == 0) {
            return remaining / material;
        }
        return std::min(remaining / material + s.increment, remaining / 4);
    }
    // The control period the coming move belongs to, as the level's own rule counts it.
    const int64_t period     = s.engine_moves / s.moves_per_control + 1;
    const int64_t moves_left = int64_t{s.moves_per_control} * period - s.engine_moves + 4;
    return remaining / std::max<int64_t>(1, std::min(moves_left, material));
}

// The front end's clock: the level's allotment counted from its remaining time, capped by the
// clock allotment that keeps a reserve for the pipe's delays; or the fixed time of "st".
ThinkTime xboard_time(const Position& pos, const EngineSettings& settings,
                      const XboardClock& clock) {
    const auto centis = [](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
    };
    if (clock.seconds_per_move > 0) {
        const int32_t fixed =
            centis(int64_t{clock.seconds_per_move} * 100 - XBOARD_OVERHEAD_MS / 10);
        return timed_think(fixed, fixed, int64_t{fixed} * 10);
    }
    if (!clock.known) {
        return level_time(pos, settings, THINK_MOVE);
    }
    const int64_t remaining     = std::max<int32_t>(clock.engine_centis, 0);
    const int moves_per_control = settings.control_period != 0 ? settings.moves_per_control : 0;
    const TimeAllotment cap =
        allot_xboard_time(remaining, int64_t{settings.increment} * 10, moves_per_control,
                          settings.engine_moves, XBOARD_OVERHEAD_MS);
    const int32_t allotment =
        centis(std::min(level_clock_allotment(pos, settings, remaining), cap.soft_ms / 10));
    const int32_t budget   = centis(std::min(4 * int64_t{allotment}, cap.hard_ms / 10));
    const int64_t share_ms = std::max<int64_t>(int64_t{allotment} * 10, 1);
    return timed_think(allotment, budget,
                       std::clamp<int64_t>(int64_t{budget} * 10, 1, 2 * share_ms));
}

// UCI's clocks. The designed search deepens while 8 times the time spent stays within its
// allotment, so an allotment of 8 T starts no iteration after T; the full search likewise
// starts none after T, and a watchdog raises the stop flag at the move's hard limit.
ThinkTime uci_time(const UciClock& clock) {
    int64_t deepen_ms   = -1;  // no new iteration after this; -1 until stopped
    int64_t watchdog_ms = -1;
    if (clock.until_stopped) {
        deepen_ms = -1;
    } else if (clock.movetime_ms) {
        watchdog_ms = std::max<int64_t>(*clock.movetime_ms - non_negative(clock.overhead_ms), 1);
        deepen_ms   = watchdog_ms;
    } else if (clock.remaining_ms) {
        ClockReading reading;
        reading.remaining_ms          = *clock.remaining_ms;
        reading.increment_ms          = clock.increment_ms;
        reading.moves_to_go           = clock.moves_to_go;
        reading.overhead_ms           = clock.overhead_ms;
        const TimeAllotment allotment = allot_time(reading);
        // An iteration takes several times the one before, so a search often runs into its
        // hard limit: twice the soft one keeps every move near its share of the clock (the
        // clock's own hard limit would let the last moves of a control take half of it each).
        watchdog_ms =
            std::clamp<int64_t>(2 * allotment.soft_ms, 1, std::max<int64_t>(allotment.hard_ms, 1));
        // No new iteration after half the soft limit: the next one would rarely end in time.
        deepen_ms = allotment.soft_ms / 2;
    }
    const int64_t allotment = deepen_ms < 0 ? ENDLESS_CENTISECONDS : 8 * deepen_ms / 10;
    const auto centis = static_cast<int32_t>(std::clamp<int64_t>(allotment, 0, INT32_MAX / 8));
    ThinkTime time    = timed_think(centis, 4 * centis, 0);
    time.soft_ms      = std::max<int64_t>(int64_t{centis} * 10 / 8, 1);
    // An iteration that runs on is cut at twice the allotment's share, well before the
    // watchdog: matches at 40 moves a minute lost on time when iterations ran to it.
    time.hard_ms     = time.soft_ms * 2 * 100 / FULL_SOFT_SHARE_PERCENT;
    time.watchdog_ms = watchdog_ms;
    time.endless     = deepen_ms < 0;
    return time;
}

}  // namespace

TimeAllotment allot_time(const ClockReading& clock) {
    const int64_t remaining = non_negative(clock.remaining_ms);
    const int64_t increment = non_negative(clock.increment_ms);
    const int64_t overhead  = non_negative(clock.overhead_ms);
    const int64_t horizon   = clock.moves_to_go > 0 ? clock.moves_to_go : SUDDEN_DEATH_HORIZON;

    // Every move still to come before the clock is refilled may lose the overhead to delays
    // the engine cannot see; what the increment does not give back is kept in reserve, so
    // that even moves that all run to their hard limit leave the clock above zero. It is at
    // least a cushion of ten increments (at most an overhead for each later move): a clock
    // living on the increment alone flags on the first move a loaded machine holds up.
    const int64_t later_moves = std::min(horizon, MAX_RESERVED_MOVES) - 1;
    const int64_t unreturned  = std::max<int64_t>(0, overhead - increment) * later_moves;
    const int64_t cushion     = std::min(overhead * later_moves, 10 * increment);
    const int64_t reserve     = overhead + std::max(unreturned, cushion);
    const int64_t usable      = std::max<int64_t>(0, remaining - reserve);

    // The hard limit takes at most this share of the usable time: 80% on the last move of a
    // control, falling towards 40% as the control's end gets further away.
    const int64_t hard_share_percent = 40 + 40 / horizon;
    const int64_t target             = usable / horizon + increment * 3 / 4;
    const int64_t hard = std::min({usable * hard_share_percent / 100, target * 5, usable});
    const int64_t soft = std::min(target, hard / 2);
    return {soft, hard};
}

int moves_to_go_in_control(int moves_per_control, int engine_moves) {
    if (moves_per_control <= 0) {
        return 0;
    }
    return moves_per_control - std::max(engine_moves, 0) % moves_per_control;
}

TimeAllotment allot_xboard_time(int64_t centiseconds, int64_t increment_ms, int moves_per_control,
                                int engine_moves, int64_t overhead_ms) {
    ClockReading clock;
    clock.remaining_ms = non_negative(centiseconds) * 10;
    clock.increment_ms = increment_ms;
    clock.moves_to_go  = moves_to_go_in_control(moves_per_control, engine_moves);
    clock.overhead_ms  = overhead_ms;
    return allot_time(clock);
}

ThinkTime think_time(const ThinkClock& clock, const Position& pos, const EngineSettings& settings) {
    switch (clock.kind) {
    case ClockKind::ENDLESS: {
        ThinkTime time;
        time.timed     = true;
        time.allotment = INT32_MAX;
        time.budget    = -1;  // the clock compares unsigned: it never fires
        time.endless   = true;
        return time;
    }
    case ClockKind::UCI:
        return settings.level_mode == LEVEL_NODES ? ThinkTime{} : uci_time(clock.uci);
    case ClockKind::XBOARD:
        if (clock.mode == THINK_MOVE && level_timed(settings, THINK_MOVE)) {
            return xboard_time(pos, settings, clock.xboard);
        }
        break;
    case ClockKind::LEVEL:
        break;
    }
    return level_timed(settings, clock.mode) ? level_time(pos, settings, clock.mode) : ThinkTime{};
}

int32_t compute_allotment(const Position& pos, const EngineSettings& s, int mode) {
    if (mode != THINK_MOVE) {
        return 100;
    }
    const int64_t material  = std::min(pos.white_material, pos.black_material);
    const int64_t divisor_m = material + 8;
    const auto divide       = [](int64_t numerator, int64_t divisor) -> int64_t {
        // A damaged settings line can make the divisor 0; such a think gets no time.
        return divisor == 0 ? 0 : numerator / divisor;
    };
    int64_t result = 0;
    if (s.control_period == 0) {
        if (s.increment == 0) {
            result = divide(static_cast<int64_t>(s.base_time) - s.time_used, divisor_m);
        } else {
            const int64_t remaining = static_cast<int64_t>(s.base_time) +
                                      static_cast<int64_t>(s.increment) * s.engine_moves -
                                      s.time_used;
            result = std::min(divide(remaining, divisor_m) + s.increment, remaining / 4);
        }
    } else {
        const int64_t remaining =
            static_cast<int64_t>(s.base_time) * s.control_period - s.time_used;
        const int64_t moves_left =
            static_cast<int64_t>(s.moves_per_control) * s.control_period - s.engine_moves + 4;
        result = divide(remaining, std::min(moves_left, divisor_m));
    }
    return clamp_to_int32(result);
}

void update_control_period(EngineSettings& settings) {
    if (settings.control_period != 0 && settings.engine_moves > 0 &&
        settings.moves_per_control != 0) {
        settings.control_period = clamp_to_int32(
            static_cast<int64_t>(settings.engine_moves) / settings.moves_per_control + 1);
    }
}
