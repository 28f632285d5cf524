// The engine's move and its hints: the book first, then the search; the chosen move is
// played by play_move, the search's with a line in the search log.
#include "game/engine_move.h"

#include "board/outcome.h"
#include "book/book_state.h"
#include "book/move_choice.h"
#include "core/int_range.h"
#include "game/display.h"
#include "game/game.h"
#include "game/ponder_reply.h"
#include "game/search_choice.h"
#include "game/search_input.h"
#include "game/thinking_output.h"
#include "game/xboard_output.h"
#include "search/search_clock.h"
#include "search/search_state.h"
#include "search/think.h"

#include <cstdio>

namespace {

int side_colour_part(int side) {
    return ENGINE_WHITE * (side + 1);
}

bool book_in_use() {
    return !book_state.out_of_book && game.settings.use_book;
}

void ring_bell() {
    if (console_mode() && flags.sound_on) {
        std::fputc(7, stdout);
    }
}

// The hint: XBoard takes one move in its own form, the console lists the moves tying for best.
void print_hint_line(const MoveList& candidates) {
    if (xboard_protocol() && candidates.count > 0) {
        char text[6];
        move_to_text(candidates.moves[0], text);
        print_xboard_hint(text);
        return;
    }
    std::fputs("Hint", stdout);
    for (int i = 0; i < candidates.count; ++i) {
        char text[6];
        move_to_text(candidates.moves[i], text);
        std::printf(" %s", text);
    }
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

// The engine's clock for `mode`: an XBoard front end's, when it sent one, decides the time of
// a move; the level settings otherwise. The front end's clock is used once.
ThinkTime plan_game_think(int mode) {
    ThinkClock clock;
    clock.kind   = mode == THINK_MOVE && xboard_protocol() ? ClockKind::XBOARD : ClockKind::LEVEL;
    clock.mode   = mode;
    clock.xboard = flags.clock;
    flags.clock.known = 0;
    return plan_think(clock, game.position, game.settings);
}

// The thinking display and the protocol's input rules around one search.
void begin_game_search() {
    print_thinking_header();
    begin_search_input();
}

void end_game_search() {
    end_search_input();
    print_thinking_end();
}

void write_log_line(const SearchResult& result) {
    const int extension = result.seldepth - result.depth;
    if (game.settings.level_mode == LEVEL_DEPTH) {
        write_search_log_line(result.depth, extension, elapsed_centiseconds(), 0);
    } else if (game.settings.level_mode == LEVEL_NODES) {
        write_search_log_line(result.depth, extension, 0, 0);
    } else {
        write_search_log_line(result.depth, extension, result.time, result.time_left);
    }
}

// The engine's move on the game: the book's (announced to a posting front end) or the
// search's, played through play_move with `settings_before` in its undo slot.
void play_engine_move(const EngineSettings& settings_before, bool book_allowed) {
    const auto listener = [](const IterationInfo& info) {
        if (info.line == 1) {
            note_engine_line(info.pv);
        }
        show_thinking_line(info);
    };
    forget_expected_reply();
    const EngineMoveRequest request{
        book_allowed, game.settings,     [] { return plan_game_think(THINK_MOVE); },
        listener,     begin_game_search, end_game_search};
    const EngineMove move = choose_engine_move(request);
    if (move.source == EngineMoveSource::NONE) {
        announce_mate_or_stalemate();
    } else if (move.source == EngineMoveSource::BOOK) {
        ++game.settings.engine_moves;
        if (xboard_protocol() && flags.post_thinking) {
            print_xboard_book_line(move.book.text);
        }
        play_move(move.move, MoveSource::BOOK, &settings_before, move.book.text);
        follow_book_move(move.book, game.move_text);
    } else if (move.source == EngineMoveSource::SEARCH) {
        play_move(move.move, MoveSource::ENGINE, &settings_before);
        note_engine_move(move.move);
        write_log_line(move.search);
    }
}

}  // namespace

void show_console_thinking_line(const IterationInfo& info) {
    print_thinking_line(info.depth, info.elapsed, info.seldepth - info.depth, info.time_left);
}

void show_thinking_line(const IterationInfo& info) {
    show_console_thinking_line(info);
    if (xboard_protocol() && (flags.post_thinking || flags.analyzing)) {
        print_xboard_thinking(info);
    }
}

EngineMove choose_engine_move(const EngineMoveRequest& request) {
    EngineMove chosen;
    if (request.book_allowed && book_in_use() &&
        choose_book_move(game.position, game.move_text, random_generator, chosen.book)) {
        chosen.source = EngineMoveSource::BOOK;
        chosen.move   = chosen.book.move;
        return chosen;
    }
    if (game_outcome(game.position) != GameOutcome::ONGOING) {
        return chosen;
    }
    const ThinkTime time = request.plan_time ? request.plan_time() : ThinkTime{};
    ReadyReply ready;
    if (take_ready_reply(ready) && ready.result.has_move) {
        // Searched while the opponent thought: the counters move on as the search moves them.
        chosen.search = ready.result;
        note_engine_line(ready.line);
        if (ready.unshown && request.listener) {
            request.listener(*ready.unshown);
        }
        request.settings.engine_moves += 1;
        request.settings.last_depth = ready.last_depth;
        if (time.timed) {
            request.settings.time_used =
                clamp_to_int32(int64_t{request.settings.time_used} + ready.used_centis);
        }
    } else {
        if (request.before_search) {
            request.before_search();
        }
        chosen.search = run_selected_search(game.position, request.settings, THINK_MOVE, time,
                                            request.listener, request.root);
        if (request.after_search) {
            request.after_search();
        }
    }
    if (chosen.search.has_move) {
        const uint32_t draw = random_next(random_generator);
        chosen.source       = EngineMoveSource::SEARCH;
        chosen.move         = chosen.search.candidates.moves[draw % chosen.search.candidates.count];
    }
    return chosen;
}

void search_move(int mode) {
    if (mode == THINK_MOVE) {
        play_engine_move(game.settings, false);
        return;
    }
    if (game_outcome(game.position) != GameOutcome::ONGOING) {
        announce_mate_or_stalemate();
        return;
    }
    const ThinkTime time = plan_game_think(mode);
    begin_game_search();
    const SearchResult result =
        run_selected_search(game.position, game.settings, mode, time, show_console_thinking_line);
    end_game_search();
    print_hint_line(result.candidates);
}

void engine_reply() {
    game.settings.engine_colour          = side_colour_part(game.position.side_to_move);
    const EngineSettings settings_before = game.settings;
    play_engine_move(settings_before, true);
    ring_bell();
}

void engine_hint(int mode) {
    if (book_in_use() && xboard_protocol()) {
        char text[6];
        if (book_most_frequent_move(game.position, game.move_text, text)) {
            print_xboard_hint(text);
            return;
        }
    } else if (book_in_use() && book_hint(game.position, game.move_text)) {
        return;
    }
    search_move(mode);
}
