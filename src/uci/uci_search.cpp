// "go" under UCI: the limits mapped onto the search's regimes (depth, nodes, a timed search
// with an allotment from the clock), a hard time limit kept by a watchdog that raises the stop
// flag, the info line of every iteration, and "bestmove" (from the book when it has a move).
#include "uci/uci_search.h"

#include "board/move_generation.h"
#include "game/engine_move.h"
#include "game/game.h"
#include "game/search_choice.h"
#include "game/search_input.h"
#include "protocol/report_format.h"
#include "search/search_state.h"
#include "search/think.h"
#include "uci/uci_options.h"
#include "uci/uci_output.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto STOP_POLL = std::chrono::milliseconds(2);

// How one "go" is searched.
struct GoPlan {
    EngineSettings settings;     // the regime, as the search reads it
    ThinkClock clock;            // the clock of the side to move, for the time policy
    bool wait_for_stop = false;  // infinite: the bestmove waits for "stop" (or "quit")
};

GoPlan plan_search(const UciGo& go) {
    GoPlan plan;
    EngineSettings& s = plan.settings;
    s                 = game.settings;
    s.last_depth      = 0;  // every search starts at depth 1: a fast clock cannot wait
    s.depth_limit     = MAX_DEPTH_LIMIT;
    s.level_mode      = LEVEL_TIME;
    plan.clock.kind   = ClockKind::UCI;
    UciClock& clock   = plan.clock.uci;
    clock.overhead_ms = uci_settings.move_overhead_ms;
    const bool white  = game.position.side_to_move == WHITE;
    const auto& time  = white ? go.wtime : go.btime;
    if (go.infinite) {
        plan.wait_for_stop = true;
    } else if (go.nodes) {
        s.level_mode = LEVEL_NODES;
        s.node_limit = static_cast<int32_t>(std::min<int64_t>(*go.nodes, INT32_MAX));
    } else if (go.movetime) {
        clock.movetime_ms = *go.movetime;
    } else if (time) {
        clock.remaining_ms = *time;
        clock.increment_ms = (white ? go.winc : go.binc).value_or(0);
        clock.moves_to_go  = static_cast<int>(go.movestogo.value_or(0));
    } else if (!go.depth) {
        plan.wait_for_stop = true;  // a bare "go" searches until "stop"
    }
    clock.until_stopped = plan.wait_for_stop;
    if (go.depth && !go.nodes) {
        s.depth_limit = static_cast<int32_t>(std::min<int64_t>(*go.depth, MAX_DEPTH_LIMIT));
        s.level_mode  = LEVEL_TIME_AND_DEPTH;
    }
    return plan;
}

// Raises the stop flag once `hard_ms` have passed, unless cancelled first.
class Watchdog {
  public:
    Watchdog(Clock::time_point start, int64_t hard_ms) {
        if (hard_ms < 0) {
            return;
        }
        thread_ = std::thread([this, deadline = start + std::chrono::milliseconds(hard_ms)] {
            std::unique_lock<std::mutex> hold(mutex_);
            if (!changed_.wait_until(hold, deadline, [this] { return cancelled_; })) {
                search_state.stop_requested.store(true);
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            cancelled_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    Watchdog(const Watchdog&)            = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
    std::thread thread_;
};

std::string move_text(const Move& move) {
    char text[6];
    move_to_text(move, text);
    return text;
}

// Writes the info line of each iteration: nodes counted over the whole search. An iteration
// cut short is reported only when it is the first, its depth not being complete otherwise.
class InfoWriter {
  public:
    explicit InfoWriter(Clock::time_point start) : start_(start) {}
    void operator()(const IterationInfo& info) {
        nodes_ += static_cast<uint64_t>(std::max<int64_t>(info.nodes, 0));
        if ((info.time_cut || info.node_cut) && written_ > 0) {
            return;
        }
        SearchReport report;
        report.depth      = info.depth;
        report.seldepth   = std::max(info.seldepth, info.depth);
        report.score_cp   = info.score_cp;
        report.mate_moves = info.mate_moves;
        report.nodes      = nodes_;
        report.elapsed_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
        report.hashfull = search_engines.hashfull_permille(selected_search());
        for (const Move& move : info.pv) {
            report.pv.push_back(move_text(move));
        }
        write_uci_line(format_uci_info(report));
        ++written_;
    }

  private:
    Clock::time_point start_;
    uint64_t nodes_ = 0;
    int written_    = 0;
};

bool has_legal_move() {
    MoveList legal;
    generate_moves(game.position, legal, -1, 1, 0, 0);
    return legal.count > 0;
}

// The engine's move: the book's when the book is in play (analysis never uses it), else the
// search's under the watchdog of the move's hard limit.
Move choose_move(GoPlan& plan, Clock::time_point start) {
    int64_t watchdog_ms = -1;
    std::optional<Watchdog> watchdog;
    const auto plan_time = [&] {
        const ThinkTime time = plan_think(plan.clock, game.position, plan.settings);
        watchdog_ms          = time.watchdog_ms;
        return time;
    };
    const auto before_search = [&] {
        game.settings.engine_colour =
            game.position.side_to_move == WHITE ? ENGINE_WHITE : ENGINE_BLACK;
        watchdog.emplace(start, watchdog_ms);
    };
    const auto after_search = [&] {
        // "go infinite" answers only "stop" or "quit", even when the search ended by itself.
        while (plan.wait_for_stop && !search_state.stop_requested.load()) {
            std::this_thread::sleep_for(STOP_POLL);
        }
        watchdog.reset();
    };
    const bool book_allowed = !plan.wait_for_stop && !uci_settings.analyse_mode;
    const EngineMove chosen = choose_engine_move(
        {book_allowed, plan.settings, plan_time, InfoWriter(start), before_search, after_search});
    if (chosen.source == EngineMoveSource::BOOK) {
        write_uci_line("info string book move");
        return chosen.move;
    }
    game.settings.engine_moves = plan.settings.engine_moves;
    if (chosen.source == EngineMoveSource::SEARCH) {
        return chosen.move;
    }
    MoveList legal;  // never with a legal move at the root; the first one then
    generate_moves(game.position, legal, -1, 0, 0, 0);
    return legal.moves[0];
}

}  // namespace

void run_uci_go(const UciGo& go) {
    const Clock::time_point start = Clock::now();
    GoPlan plan                   = plan_search(go);
    begin_search_input();
    std::string answer;
    if (!has_legal_move()) {
        write_uci_line("info string no legal move");
        while (plan.wait_for_stop && !search_state.stop_requested.load()) {
            std::this_thread::sleep_for(STOP_POLL);
        }
        answer = "0000";
    } else {
        answer = move_text(choose_move(plan, start));
    }
    end_search_input();
    write_uci_line("bestmove " + answer);
}
