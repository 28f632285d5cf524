// The clock allotment: a share of the usable time plus most of the increment, capped so that
// an iteration started just before the soft limit can still be cut off well before the flag.
#include "protocol/time_allotment.h"

#include <algorithm>

namespace {

constexpr int64_t SUDDEN_DEATH_HORIZON = 30;  // moves the remaining time is spread over
constexpr int64_t MAX_RESERVED_MOVES   = 50;
constexpr int64_t MAX_CLOCK_MS         = INT64_C(1) << 40;  // about 35 years

int64_t non_negative(int64_t value) {
    return std::clamp<int64_t>(value, 0, MAX_CLOCK_MS);
}

}  // namespace

TimeAllotment allot_time(const ClockReading& clock) {
    const int64_t remaining = non_negative(clock.remaining_ms);
    const int64_t increment = non_negative(clock.increment_ms);
    const int64_t overhead  = non_negative(clock.overhead_ms);
    const int64_t horizon   = clock.moves_to_go > 0 ? clock.moves_to_go : SUDDEN_DEATH_HORIZON;

    // Every move still to come before the clock is refilled may lose the overhead to delays
    // the engine cannot see; what the increment does not give back is kept in reserve, so
    // that even moves that all run to their hard limit leave the clock above zero.
    const int64_t later_moves = std::min(horizon, MAX_RESERVED_MOVES) - 1;
    const int64_t reserve     = overhead + std::max<int64_t>(0, overhead - increment) * later_moves;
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
