// The engine's move and its hints: the book first, then the search; the chosen move is
// played by play_move, the search's with a line in the search log.
#include "game/engine_move.h"

#include "board/outcome.h"
#include "book/book_state.h"
#include "book/move_choice.h"
#include "game/display.h"
#include "game/game.h"
#include "game/search_choice.h"
#include "game/search_input.h"
#include "game/thinking_output.h"
#include "game/xboard_clock.h"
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

// Runs the search for `mode` on the game, with the thinking display around it. False when
// the side to move has no move (the mate or stalemate is announced again).
bool search_game(int mode, SearchResult& result) {
    if (game_outcome(game.position) != GameOutcome::ONGOING) {
        announce_mate_or_stalemate();
        return false;
    }
    print_thinking_header();
    // The front end's clock, when it sent one, decides the time of a move.
    TimeLimits limits{};
    const bool gui_limits = mode == THINK_MOVE && xboard_protocol() &&
                            xboard_time_limits(game.position, game.settings, flags.clock, limits);
    flags.clock.known = 0;
    begin_search_input();
    result =
        run_selected_search(game.position, game.settings, mode,
                            mode == THINK_MOVE ? show_thinking_line : show_console_thinking_line,
                            gui_limits ? &limits : nullptr);
    end_search_input();
    print_thinking_end();
    return true;
}

void search_and_play(const EngineSettings& settings_before) {
    SearchResult result{};
    if (!search_game(THINK_MOVE, result) || !result.has_move) {
        return;
    }
    const int draw    = random_next(random_generator);
    const Move chosen = result.candidates.moves[draw % result.candidates.count];
    play_move(chosen, MoveSource::ENGINE, &settings_before);
    const int extension = result.seldepth - result.depth;
    if (game.settings.level_mode == LEVEL_DEPTH) {
        write_search_log_line(result.depth, extension, elapsed_centiseconds(), 0);
    } else if (game.settings.level_mode == LEVEL_NODES) {
        write_search_log_line(result.depth, extension, 0, 0);
    } else {
        write_search_log_line(result.depth, extension, result.time, result.time_left);
    }
}

// The book's move, when the book has one; false sends the engine to the search.
bool play_book_move(const EngineSettings& settings_before) {
    BookMove choice{};
    if (!choose_book_move(game.position, game.move_text, random_generator, choice)) {
        return false;
    }
    ++game.settings.engine_moves;
    if (xboard_protocol() && flags.post_thinking) {
        print_xboard_book_line(choice.text);
    }
    play_move(choice.move, MoveSource::BOOK, &settings_before, choice.text);
    follow_book_move(choice, game.move_text);
    return true;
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

void search_move(int mode) {
    if (mode == THINK_MOVE) {
        search_and_play(game.settings);
        return;
    }
    SearchResult result{};
    if (search_game(mode, result)) {
        print_hint_line(result.candidates);
    }
}

void engine_reply() {
    game.settings.engine_colour          = side_colour_part(game.position.side_to_move);
    const EngineSettings settings_before = game.settings;
    if (!book_in_use() || !play_book_move(settings_before)) {
        search_and_play(settings_before);
    }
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
