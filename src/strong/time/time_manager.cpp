// The time budget's rules and the optimum's scaling factors.
#include "strong/time/time_manager.h"

#include <algorithm>
#include <iterator>

namespace full {

namespace {

constexpr int64_t SUDDEN_DEATH_MOVES = 20;  // moves the clock is spread over without a control
constexpr int64_t MAX_MOVES_TO_GO    = 50;
constexpr int64_t INCREMENT_PERCENT  = 90;  // of the increment that goes to the move's share
constexpr int64_t OPTIMUM_PERCENT    = 80;  // of a move's share of the clock
constexpr int64_t MAXIMUM_SHARES     = 3;   // the maximum: this many shares at most
constexpr int64_t LAG_MOVES          = 10;  // later moves whose lost overhead is kept back
constexpr int64_t MIN_MOVE_MS        = 1;   // the least a move takes: its first iteration
constexpr int64_t LAG_CLOCK_DIVISOR  = 3;   // that cushion is at most a third of the clock
constexpr int SETTLED_DEPTH          = 4;   // iterations before the scaling starts

// Best move unchanged for 0, 1, ... iterations: less time the longer it has stood.
constexpr double STABILITY[] = {1.45, 1.2, 1.05, 0.95, 0.85, 0.8, 0.75};

int64_t non_negative(int64_t value) {
    return std::max<int64_t>(value, 0);
}

}  // namespace

TimeBudget time_budget(const MoveClock& clock) {
    const int64_t overhead = non_negative(clock.overhead_ms);
    if (clock.movetime_ms >= 0) {
        const int64_t time = std::max<int64_t>(clock.movetime_ms - overhead, 1);
        return {time, time};
    }
    if (clock.remaining_ms < 0) {
        return {};
    }
    const int64_t remaining = clock.remaining_ms;
    const int64_t increment = non_negative(clock.increment_ms);
    const int64_t horizon   = clock.moves_to_go > 0
                                  ? std::min<int64_t>(clock.moves_to_go, MAX_MOVES_TO_GO)
                                  : SUDDEN_DEATH_MOVES;
    // Later moves may each lose the overhead to delays the engine cannot see, besides the
    // millisecond a move takes at least: what the increment does not give back is kept, and
    // at least ten increments' cushion. Before a control that covers every move to go (the
    // cushion shrinks as they are played); without one only the next few, and never more
    // than a third of the clock, so that a short clock is spent rather than kept for good.
    const bool control        = clock.moves_to_go > 0;
    const int64_t later_moves = horizon - 1;
    const int64_t lagging     = control ? later_moves : std::min(later_moves, LAG_MOVES);
    const int64_t unreturned  = non_negative(overhead + MIN_MOVE_MS - increment) * lagging;
    const int64_t kept    = std::max(unreturned, std::min(overhead * later_moves, 10 * increment));
    const int64_t reserve = control ? kept : std::min(kept, remaining / LAG_CLOCK_DIVISOR);
    const int64_t usable  = non_negative(remaining - overhead - reserve);
    // One move's share, and at most 80% of what is left on the last move of a control,
    // falling towards 40% as the control's end gets further away.
    const int64_t share   = usable / horizon + increment * INCREMENT_PERCENT / 100;
    const int64_t cap     = usable * (40 + 40 / horizon) / 100;
    const int64_t maximum = std::max<int64_t>(std::min(share * MAXIMUM_SHARES, cap), 1);
    // The optimum leaves room below the maximum for an unsettled search to go on.
    const int64_t optimum = std::clamp<int64_t>(share * OPTIMUM_PERCENT / 100, 1,
                                                std::max<int64_t>(maximum * 3 / 4, 1));
    return {optimum, maximum};
}

void TimeManager::iteration_done(const Move& best, int score, double best_share) {
    ++iterations_;
    stable_           = iterations_ > 1 && same_move(best, last_best_) ? stable_ + 1 : 0;
    const int falling = last_score_ - score;  // positive when the score falls
    last_best_        = best;
    last_score_       = score;
    if (iterations_ < SETTLED_DEPTH) {
        return;
    }
    const double stability = STABILITY[std::min<std::size_t>(static_cast<std::size_t>(stable_),
                                                             std::size(STABILITY) - 1)];
    const double fall      = std::clamp(1.0 + falling / 150.0, 0.9, 1.5);
    const double effort    = std::clamp(1.6 - std::clamp(best_share, 0.0, 1.0), 0.65, 1.45);
    scale_                 = std::clamp(stability * fall * effort, 0.35, 2.5);
}

int64_t TimeManager::scaled_optimum_ms() const {
    if (budget_.optimum_ms >= budget_.maximum_ms) {
        return budget_.maximum_ms;  // a fixed move time: used whole
    }
    const auto scaled = static_cast<int64_t>(static_cast<double>(budget_.optimum_ms) * scale_);
    return std::clamp<int64_t>(scaled, 1, std::max<int64_t>(budget_.maximum_ms, 1));
}

bool TimeManager::spent(int64_t elapsed_ms) const {
    return timed() && elapsed_ms >= scaled_optimum_ms();
}

}  // namespace full
