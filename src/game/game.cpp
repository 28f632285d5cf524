// The game: new games, the one path by which every move is played, and the announcements
// of the result.
#include "game/game.h"

#include "board/history.h"
#include "board/make_move.h"
#include "board/outcome.h"
#include "book/book_lookup.h"
#include "book/book_state.h"
#include "game/display.h"
#include "records/board_display.h"
#include "records/game_record.h"

#include <cstdio>

// Holds the session's game, flags and random source, and changes them in place. A move passes
// through play_move: undo slot, board, move text, printed line, record, picture, then the switch
// of side and test_game_end, which chooses the announcement. The record is written while the mover
// is still the side to move, but the result is judged for the opponent, so these steps cannot
// trade places.
GameState game;
SessionFlags flags;
RandomGenerator random_generator{1};

namespace {

// Shows the final position to a person at the console (the picture is silent while the game
// is over), then prints the result line.
void announce_one_draw(const char* line) {
    game.position.game_over = 0;
    show_board();
    // The flag ends as 1 whatever it held on entry, so a later call of announce_mate_or_stalemate
    // prints nothing.
    game.position.game_over = 1;
    print_line(line);
}

void announce_mate(bool white_to_move) {
    print_line(white_to_move ? "0-1 {Black mates}" : "1-0 {White mates}");
    if (!console_mode()) {
        return;
    }
    // The side to move is the mated one. With the engine as White and White to move, the person at
    // the console has won; an engine colour of 0 or less names no opponent, so only a blank line
    // follows.
    const int32_t engine = game.settings.engine_colour;
    if (engine <= 0) {
        std::printf("\n");
        return;
    }
    if ((engine == ENGINE_WHITE && white_to_move) || (engine == ENGINE_BLACK && !white_to_move)) {
        std::printf("Congratulations! You win!\n");
    } else {
        print_line("You Lose!");
        std::printf("\n");
    }
}

}  // namespace

void reset_session_flags() {
    flags                 = SessionFlags{};
    flags.protocol        = ProtocolMode::CONSOLE;
    flags.visual_thinking = 1;
    flags.sound_on        = 1;
}

void reset_game_records() {
    game.settings.engine_moves = 0;
    game.settings.time_used    = 0;
    game.settings.last_depth   = 0;
    if (flags.emotion_random == 1) {
        // The remainder gives 0 to 3. The draw also advances the generator that later picks among
        // equally good moves.
        game.settings.emotion = random_next(random_generator) % 4;
    }
    clear_undo_history(game.undo);
    reset_book_ranges();
    book_state.out_of_book = 0;
    book_state.stale       = 0;
    book_state.forced      = 0;
    clear_game_text(game.move_text);
}

void new_game() {
    set_initial_position(game.position);
    reset_game_records();
    start_history(game.position);
}

void show_board() {
    if (console_mode() && !game.position.game_over) {
        print_board(game.position, flags.reverse_board != 0);
    }
    std::fflush(stdout);
}

void print_line(const char* text) {
    if (flags.protocol == ProtocolMode::UCI) {
        return;
    }
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void announce_draw() {
    if (flags.protocol == ProtocolMode::UCI) {
        return;
    }
    // The three tests are independent: with both the repetition and the fifty-move flag raised,
    // two result lines are printed, each after its own board at the console.
    if (game.position.draw_by_repetition == 1) {
        announce_one_draw("1/2-1/2 {Draw by triple repetition}");
    }
    if (game.position.draw_by_fifty_moves == 1) {
        announce_one_draw("1/2-1/2 {Draw by 50 move rule}");
    }
    if (game.position.draw_by_material == 1) {
        announce_one_draw("1/2-1/2 {Draw by insufficient material}");
    }
}

void announce_mate_or_stalemate() {
    if (game.position.game_over || flags.protocol == ProtocolMode::UCI) {
        return;
    }
    const GameOutcome outcome = game_outcome(game.position);
    if (outcome == GameOutcome::CHECKMATE) {
        announce_mate(game.position.side_to_move == WHITE);
        return;
    }
    // Reached for every outcome except checkmate, so callers must rule out an ongoing game first.
    print_line("1/2-1/2 {Stalemate}");
    if (console_mode()) {
        std::printf("Stalemate!\n");
        std::fflush(stdout);
        std::printf("\n");
    }
}

void write_game_record_for(int next_side) {
    write_game_record_file(game.move_text, game.position, game.settings, next_side);
}

void write_game_record() {
    // After a move by side 0 the field still reads 0, so 1 is passed as the next player.
    write_game_record_for(game.position.side_to_move ? 0 : 1);
}

int test_game_end() {
    const GameOutcome outcome = game_outcome(game.position);
    if (outcome == GameOutcome::ONGOING) {
        return 1;
    }
    if (outcome == GameOutcome::DRAW) {
        announce_draw();
    } else {
        announce_mate_or_stalemate();
    }
    return 0;
}

namespace {

// XBoard's words for castling in Chess960 ("variant fischerandom"): the engine writes it as
// the king taking its own rook, or, where the king and rooks stand as in ordinary chess, as
// the king's two-file step, which xboard would read as a plain king move there. nullptr for
// any other move, and outside Chess960.
const char* xboard_castling_word(const Position& pos, const Move& move) {
    const uint8_t mover  = pos.board[square_index(move.from_file, move.from_rank)];
    const uint8_t target = pos.board[square_index(move.to_file, move.to_rank)];
    if ((mover & TYPE_MASK) != KING || move.from_rank != move.to_rank) {
        return nullptr;
    }
    const bool takes_rook =
        (target & TYPE_MASK) == ROOK && (mover & COLOUR_MASK) == (target & COLOUR_MASK);
    const bool king_step = move.to_file - move.from_file == 2 || move.from_file - move.to_file == 2;
    // In a Chess960 position only the king taking its own rook counts, so a king on f1 moving to a
    // rook on h1 gives "O-O". Otherwise a two-file step such as e1 to c1 gives "O-O-O", but only
    // under the variant flag.
    const bool castling  = pos.castling_960 ? takes_rook : flags.chess960 && king_step;
    if (!castling) {
        return nullptr;
    }
    return move.to_file > move.from_file ? "O-O" : "O-O-O";
}

}  // namespace

int play_move(const Move& move, MoveSource source, const EngineSettings* settings_before,
              const char* text) {
    // Must be found before make_move, while king and rook still stand on the move's two squares.
    const char* castling_word =
        xboard_protocol() ? xboard_castling_word(game.position, move) : nullptr;
    // Saved before the move and its text are added: with three moves played the slot keeps length
    // 15, the text then grows to 20, and undo cuts it back to 15.
    push_undo(settings_before != nullptr ? *settings_before : game.settings);
    make_move(game.position, move, 0);
    char own_text[6];
    move_to_text(move, own_text);
    append_game_text(game.move_text, text != nullptr ? text : own_text);
    if (source != MoveSource::USER && flags.protocol != ProtocolMode::UCI) {
        // The castling word replaces only the printed form; the move text, which is the book's
        // key, keeps the coordinate form.
        std::printf("move %s\n", castling_word != nullptr ? castling_word
                                 : text != nullptr        ? text
                                                          : own_text);
        std::fflush(stdout);
    }
    if (!flags.record_deferred) {
        write_game_record();
    }
    show_board();
    game.position.side_to_move = static_cast<uint8_t>(game.position.side_to_move ^ 1);
    return test_game_end();
}

void push_undo(const EngineSettings& settings) {
    save_undo_slot(game.undo, game.position, settings, game.move_text.length);
}

UndoStatus pop_undo() {
    UndoSlot slot;
    const UndoStatus status = take_undo_slot(game.undo, slot);
    if (status == UndoStatus::LIMIT) {
        std::printf(xboard_protocol() ? "telluser I cannot undo more than %d moves!\n"
                                      : "I cannot undo more than %d moves!\n",
                    UNDO_SLOTS);
        std::fflush(stdout);
    } else if (status == UndoStatus::DONE) {
        game.position         = slot.position;
        game.settings         = slot.settings;
        // No text is copied back: moves are appended at the end, so shortening the length is
        // enough to drop the undone one.
        game.move_text.length = slot.move_text_length;
    }
    return status;
}
