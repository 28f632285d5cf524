// "go" under UCI: the limits mapped onto the search's regimes (depth, nodes, a timed search
// with an allotment from the clock), a hard time limit kept by a watchdog that raises the stop
// flag, the info line of every iteration, and "bestmove" (from the book when it has a move).
#include "uci/uci_search.h"

#include "board/move_generation.h"
#include "book/book_state.h"
#include "book/move_choice.h"
#include "game/game.h"
#include "game/search_choice.h"
#include "game/search_input.h"
#include "protocol/report_format.h"
#include "protocol/time_allotment.h"
#include "search/hash_table.h"
#include "search/search_state.h"
#include "search/think.h"
#include "uci/uci_options.h"
#include "uci/uci_output.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Centiseconds of an allotment that no search reaches: the search runs until it is stopped.
constexpr int64_t ENDLESS_CENTISECONDS = INT32_MAX / 64;
constexpr int HASHFULL_SAMPLE          = 1000;
constexpr auto STOP_POLL               = std::chrono::milliseconds(2);

// How one "go" is searched.
struct GoPlan {
    EngineSettings settings;     // the regime, as the search reads it
    int64_t hard_ms    = -1;     // the watchdog's limit from the start of "go"; -1 none
    bool wait_for_stop = false;  // infinite: the bestmove waits for "stop" (or "quit")
};

// The timed regime allots (base_time - time_used) / (material + 8) centiseconds with no
// increment and no control period; this sets the fields so that the allotment is
// `centiseconds`.
void set_timed_allotment(EngineSettings& s, int64_t centiseconds) {
    const int64_t material = std::min(game.position.white_material, game.position.black_material);
    const int64_t divisor  = std::max<int64_t>(material + 8, 1);
    const int64_t capped   = std::clamp<int64_t>(centiseconds, 0, INT32_MAX / divisor);
    s.control_period       = 0;
    s.increment            = 0;
    s.time_used            = 0;
    s.base_time            = static_cast<int32_t>(capped * divisor);
}

// The search deepens while eight times the time spent stays within its allotment: an allotment
// of 8 T starts no iteration after T.
int64_t allotment_deepening_until(int64_t ms) {
    return 8 * ms / 10;
}

GoPlan plan_search(const UciGo& go) {
    GoPlan plan;
    EngineSettings& s = plan.settings;
    s                 = game.settings;
    s.last_depth      = 0;  // every search starts at depth 1: a fast clock cannot wait
    s.depth_limit     = MAX_DEPTH_LIMIT;
    s.level_mode      = LEVEL_TIME;
    set_timed_allotment(s, ENDLESS_CENTISECONDS);
    const bool white = game.position.side_to_move == WHITE;
    const auto& time = white ? go.wtime : go.btime;
    if (go.infinite) {
        plan.wait_for_stop = true;
    } else if (go.nodes) {
        s.level_mode = LEVEL_NODES;
        s.node_limit = static_cast<int32_t>(std::min<int64_t>(*go.nodes, INT32_MAX));
    } else if (go.movetime) {
        plan.hard_ms = std::max<int64_t>(*go.movetime - uci_settings.move_overhead_ms, 1);
        set_timed_allotment(s, allotment_deepening_until(plan.hard_ms));
    } else if (time) {
        ClockReading clock;
        clock.remaining_ms            = *time;
        clock.increment_ms            = (white ? go.winc : go.binc).value_or(0);
        clock.moves_to_go             = static_cast<int>(go.movestogo.value_or(0));
        clock.overhead_ms             = uci_settings.move_overhead_ms;
        const TimeAllotment allotment = allot_time(clock);
        // An iteration takes several times the one before, so a search often runs into its
        // hard limit: twice the soft one keeps every move near its share of the clock (the
        // clock's own hard limit would let the last moves of a control take half of it each).
        plan.hard_ms =
            std::clamp<int64_t>(2 * allotment.soft_ms, 1, std::max<int64_t>(allotment.hard_ms, 1));
        // No new iteration after half the soft limit: the next one would rarely end in time.
        set_timed_allotment(s, allotment_deepening_until(allotment.soft_ms / 2));
    } else if (!go.depth) {
        plan.wait_for_stop = true;  // a bare "go" searches until "stop"
    }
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

int hashfull_permille() {
    if (flags.full_search) {
        return full_search_engine().hashfull_permille();
    }
    if (hash_table.entries == nullptr || hash_table.entry_count == 0) {
        return 0;
    }
    const uint32_t sample = std::min<uint32_t>(hash_table.entry_count, HASHFULL_SAMPLE);
    int used              = 0;
    for (uint32_t i = 0; i < sample; ++i) {
        used += hash_table.entries[i].from_file >= 0 ? 1 : 0;
    }
    return static_cast<int>(int64_t{used} * 1000 / sample);
}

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
        report.depth    = info.depth;
        report.seldepth = std::max(info.seldepth, info.depth);
        set_report_score(report, info.score);
        report.nodes = nodes_;
        report.elapsed_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
        report.hashfull = hashfull_permille();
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

// The book's move for the game when the book is in play; analysis never uses it.
bool book_move(const GoPlan& plan, Move& move) {
    if (plan.wait_for_stop || uci_settings.analyse_mode || !game.settings.use_book ||
        book_state.out_of_book) {
        return false;
    }
    BookMove choice{};
    if (!choose_book_move(game.position, game.move_text, random_generator, choice)) {
        return false;
    }
    move = choice.move;
    return true;
}

Move search_move(GoPlan& plan, Clock::time_point start) {
    SearchResult result{};
    {
        Watchdog watchdog(start, plan.hard_ms);
        result = run_selected_search(game.position, plan.settings, THINK_MOVE, InfoWriter(start));
        // "go infinite" answers only "stop" or "quit", even when the search ended by itself.
        while (plan.wait_for_stop && !search_state.stop_requested.load()) {
            std::this_thread::sleep_for(STOP_POLL);
        }
    }
    game.settings.engine_moves = plan.settings.engine_moves;
    if (!result.has_move) {  // never with a legal move at the root; the first one then
        MoveList legal;
        generate_moves(game.position, legal, -1, 0, 0, 0);
        return legal.moves[0];
    }
    const uint32_t draw = random_next(random_generator);
    return result.candidates.moves[draw % result.candidates.count];
}

}  // namespace

void run_uci_go(const UciGo& go) {
    const Clock::time_point start = Clock::now();
    GoPlan plan                   = plan_search(go);
    begin_search_input();
    std::string answer;
    Move move{};
    if (!has_legal_move()) {
        write_uci_line("info string no legal move");
        while (plan.wait_for_stop && !search_state.stop_requested.load()) {
            std::this_thread::sleep_for(STOP_POLL);
        }
        answer = "0000";
    } else if (book_move(plan, move)) {
        write_uci_line("info string book move");
        answer = move_text(move);
    } else {
        game.settings.engine_colour =
            game.position.side_to_move == WHITE ? ENGINE_WHITE : ENGINE_BLACK;
        answer = move_text(search_move(plan, start));
    }
    end_search_input();
    write_uci_line("bestmove " + answer);
}
