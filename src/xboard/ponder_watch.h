// What the reading thread does with XBoard's lines while the engine ponders, and the clock of
// the move once the expected reply has come (a ponder hit).
//
// Before the hit: "time" and "otim" wait for the command loop (the engine's clock is noted for
// the hit), "ping" is answered at once, the expected move (bare or after "usermove") is the
// hit and waits for the loop, "." and "?" and blank lines wait (the loop ignores them as it
// does when idle), and every other line ends the ponder so that the loop acts on it exactly
// as when idle. After the hit the engine thinks on its own move: the lines are handled as in
// any search of the engine's move.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "core/engine_settings.h"
#include "protocol/input_queue.h"
#include "search/time_policy.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Prepares the rules for a ponder in `pos` (the game position) on the reply `expected`; call
// before the search starts, never during it.
void arm_ponder_watch(const Position& pos, const Move& expected);
// The rules of a ponder armed by arm_ponder_watch.
const SearchInputRules& ponder_input_rules();

// Whether the expected reply has come during this ponder.
bool ponder_hit();
// Milliseconds since the hit (0 before it).
int64_t ms_since_ponder_hit();

// The soft and hard limits of the engine's move after the hit, in milliseconds.
struct PonderLimits {
    int64_t soft_ms = 0;  // no iteration ends past this, counted from the ponder's start
    int64_t hard_ms = 0;  // the search stops this long after the hit
};

// The limits of the move searched from `reached` once the opponent has played the expected
// reply: the front end's clock (`base`, with the latest "time" seen during the ponder, when
// one came) under `settings`, as the engine's move search would have them.
PonderLimits ponder_move_limits(const XboardClock& base, const Position& reached,
                                const EngineSettings& settings, bool full_search);

// Raises the stop flag once the move's time after the hit is spent: at once when the ponder
// has already used the move's soft limit (and completed an iteration), else at the hit plus
// the hard limit. Until the hit it only waits.
class PonderTimer {
  public:
    using Clock = std::chrono::steady_clock;

    PonderTimer(const XboardClock& base, const Position& reached, const EngineSettings& settings,
                bool full_search, const std::atomic<int>& iterations);
    ~PonderTimer();
    PonderTimer(const PonderTimer&)            = delete;
    PonderTimer& operator=(const PonderTimer&) = delete;

    // Whether the soft limit counted from the ponder's start is spent (false before the hit).
    bool soft_limit_spent() const;

  private:
    void run();

    XboardClock base_;
    Position reached_;
    EngineSettings settings_;
    bool full_search_;
    const std::atomic<int>& iterations_;
    Clock::time_point start_;
    std::atomic<int64_t> soft_ms_{-1};  // -1 until the hit
    std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
    std::thread thread_;
};
