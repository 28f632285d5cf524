// "go" under UCI: the plan of uci_go_plan.h searched under a timer that keeps the move's hard
// limit (from "ponderhit" when pondering), the info line of every iteration (one per line with
// MultiPV), and "bestmove" with the move the principal variation expects in reply.
#include "uci/uci_search.h"

#include "board/move_generation.h"
#include "book/book_state.h"
#include "book/polyglot_book.h"
#include "game/engine_move.h"
#include "game/game.h"
#include "game/search_choice.h"
#include "game/search_input.h"
#include "game/tables.h"
#include "protocol/report_format.h"
#include "search/search_state.h"
#include "search/wdl.h"
#include "strong/time/time_manager.h"
#include "uci/go_timer.h"
#include "uci/uci_go_plan.h"
#include "uci/uci_moves.h"
#include "uci/uci_options.h"
#include "uci/uci_output.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto STOP_POLL = std::chrono::milliseconds(2);

std::string move_text(const Move& move) {
    return uci_move_text(game.position, move);
}

int64_t ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// What one "go" keeps while it searches: its plan, its timer, the best line last reported.
struct GoRun {
    GoPlan plan;
    Clock::time_point start;
    ThinkTime real_time{};  // the limits of the real clock (pondering: from "ponderhit")
    std::optional<GoTimer> timer;
    std::vector<Move> best_line;
    uint64_t nodes = 0;
    int written    = 0;
};

// The full search's optimum and maximum from its own time manager, in place of the time
// policy's limits; `watchdog_ms` becomes the maximum, which only a ponder's timer needs (the
// full search stops itself at the maximum, but cannot see "ponderhit" start the clock).
ThinkTime with_full_budget(ThinkTime time, const UciClock& clock) {
    if (clock.until_stopped) {
        return time;
    }
    full::MoveClock move_clock;
    move_clock.remaining_ms       = clock.remaining_ms.value_or(-1);
    move_clock.increment_ms       = clock.increment_ms;
    move_clock.moves_to_go        = clock.moves_to_go;
    move_clock.movetime_ms        = clock.movetime_ms.value_or(-1);
    move_clock.overhead_ms        = clock.overhead_ms;
    const full::TimeBudget budget = full::time_budget(move_clock);
    if (budget.maximum_ms > 0) {
        time.soft_ms     = budget.optimum_ms;
        time.hard_ms     = budget.maximum_ms;
        time.watchdog_ms = budget.maximum_ms;
    }
    return time;
}

// Ends the search where its plan says an iteration should end it: a mate within the number
// of moves of "go mate", or past the soft limit after "ponderhit" (the search itself, run
// without a clock while pondering, does not know it).
void end_search_if_done(GoRun& run, const IterationInfo& info) {
    const bool mate_found =
        run.plan.mate_moves > 0 && info.mate_moves > 0 && info.mate_moves <= run.plan.mate_moves;
    const bool soft_spent = run.plan.pondering && run.plan.timed && run.timer &&
                            run.timer->running() && run.real_time.soft_ms > 0 &&
                            ms_since(run.timer->started()) >= run.real_time.soft_ms;
    if (mate_found || soft_spent) {
        search_state.stop_requested.store(true);
    }
}

// Writes the info line of each iteration: nodes counted over the whole search. An iteration
// cut short is reported only when it is the first, its depth not being complete otherwise.
void write_info(GoRun& run, const IterationInfo& info) {
    run.nodes += static_cast<uint64_t>(std::max<int64_t>(info.nodes, 0));
    if ((info.time_cut || info.node_cut) && run.written > 0) {
        return;
    }
    if (info.line == 1) {
        run.best_line = info.pv;
    }
    SearchReport report;
    report.depth      = info.depth;
    report.seldepth   = std::max(info.seldepth, info.depth);
    report.multipv    = run.plan.root.lines > 1 ? info.line : 0;
    report.score_cp   = info.score_cp;
    report.mate_moves = info.mate_moves;
    report.nodes      = run.nodes;
    report.elapsed_ms = ms_since(run.start);
    report.hashfull   = search_engines.hashfull_permille(selected_search());
    report.pv         = uci_line_texts(game.position, info.pv);
    if (option_values.show_wdl) {
        const int material = game.position.white_material + game.position.black_material;
        report.wdl         = info.mate_moves != 0 ? wdl_of_mate(info.mate_moves)
                                                  : wdl_of_score(info.score_cp, material);
    }
    write_uci_line(format_uci_info(report));
    ++run.written;
    end_search_if_done(run, info);
}

// Waits for "stop" (or "quit"), and when pondering for "ponderhit" too; a search that ended
// by itself must not answer before the GUI asks.
void wait_for_release(const GoPlan& plan) {
    const auto released = [&plan] {
        return search_state.stop_requested.load() ||
               (plan.pondering && ponderhit_received.load()) || !search_input_connected();
    };
    while (plan.wait_for_stop && !released()) {
        std::this_thread::sleep_for(STOP_POLL);
    }
}

// The engine's move: the book's when the book is in play (never in analysis, pondering or
// with searchmoves), else the search's under the plan's timer.
Move choose_move(GoRun& run) {
    const GoPlan& plan   = run.plan;
    int64_t hard_ms      = -1;
    const bool full      = selected_search() == SearchKind::FULL;
    const auto plan_time = [&] {
        ThinkTime time = plan_think(run.plan.clock, game.position, run.plan.settings);
        run.real_time  = plan.pondering
                             ? plan_think(run.plan.real_clock, game.position, run.plan.settings)
                             : time;
        if (full) {
            time          = with_full_budget(time, run.plan.clock.uci);
            run.real_time = with_full_budget(run.real_time, run.plan.real_clock.uci);
        }
        // No timer ends the full search but a ponder's, whose clock starts at "ponderhit".
        hard_ms = full && !plan.pondering ? -1 : run.real_time.watchdog_ms;
        return time;
    };
    const auto before_search = [&] {
        game.settings.engine_colour =
            game.position.side_to_move == WHITE ? ENGINE_WHITE : ENGINE_BLACK;
        run.timer.emplace(run.start, plan.pondering && !plan.timed ? -1 : hard_ms,
                          search_state.stop_requested,
                          plan.pondering ? &ponderhit_received : nullptr);
    };
    const auto after_search = [&] {
        wait_for_release(plan);
        run.timer.reset();
    };
    const bool book_allowed = !plan.wait_for_stop && !option_values.analyse_mode &&
                              plan.root.moves.empty() && plan.root.lines == 1;
    Move polyglot_move{};
    if (book_allowed && game.settings.use_book && !book_state.polyglot.empty() &&
        choose_polyglot_move(book_state.polyglot, game.position, random_generator, polyglot_move)) {
        write_uci_line("info string book move");
        return polyglot_move;
    }
    EngineMoveRequest request{
        book_allowed,  run.plan.settings,
        plan_time,     [&run](const IterationInfo& info) { write_info(run, info); },
        before_search, after_search,
        plan.root};
    const EngineMove chosen = choose_engine_move(request);
    if (chosen.source == EngineMoveSource::BOOK) {
        write_uci_line("info string book move");
        return chosen.move;
    }
    game.settings.engine_moves = run.plan.settings.engine_moves;
    if (chosen.source == EngineMoveSource::SEARCH) {
        return chosen.move;
    }
    MoveList legal;  // never with a legal move at the root; the first one then
    generate_moves(game.position, legal, -1, 0, 0, 0);
    return legal.moves[0];
}

int legal_move_count() {
    MoveList legal;
    generate_moves(game.position, legal, -1, 0, 0, 0);
    return legal.count;
}

// The answer to "go": the move, and the reply the principal variation expects after it.
std::string answer_go(GoRun& run) {
    const int legal = legal_move_count();
    if (uci_settings.position_refused || legal == 0) {
        write_uci_line(uci_settings.position_refused ? "info string position refused: no move"
                                                     : "info string no legal move");
        wait_for_release(run.plan);
        return "0000";
    }
    if (legal == 1 && run.plan.timed && !run.plan.wait_for_stop) {
        MoveList only;  // on the clock a forced move costs no time
        generate_moves(game.position, only, -1, 0, 0, 0);
        write_uci_line("info string the only legal move");
        return move_text(only.moves[0]);
    }
    if (run.plan.searchmoves_refused) {
        write_uci_line("info string searchmoves names no legal move: every move is searched");
    }
    const Move move    = choose_move(run);
    std::string answer = move_text(move);
    if (run.best_line.size() >= 2 && same_move(run.best_line.front(), move)) {
        answer += " ponder " + uci_line_texts(game.position, {move, run.best_line[1]})[1];
    }
    return answer;
}

}  // namespace

void run_uci_go(const UciGo& go) {
    GoRun run;
    run.start = Clock::now();
    run.plan  = plan_go(go);
    // Only the full search knows searchmoves and MultiPV: it serves such a "go", with the
    // table size the user set (its table grows for it and shrinks again afterwards).
    const bool lent =
        !flags.full_search && (!run.plan.root.moves.empty() || run.plan.root.lines > 1);
    if (lent) {
        select_search(SearchKind::FULL);
    }
    begin_search_input();
    const std::string answer = answer_go(run);
    end_search_input();
    if (lent) {
        select_search(SearchKind::DESIGNED);
    }
    write_uci_line("bestmove " + answer);
}
