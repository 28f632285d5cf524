// The commands that run the game at the console and under XBoard: new games, force mode, the
// board picture, the engine's move and hints, taking moves back, and the opponent's moves.
#include "console/game_commands.h"

#include "board/legal_move.h"
#include "board/move_generation.h"
#include "board/san.h"
#include "book/book_lookup.h"
#include "book/book_state.h"
#include "console/setboard_command.h"
#include "game/display.h"
#include "game/engine_move.h"
#include "game/game.h"
#include "search/think.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

void lower_case_word(char* word) {
    for (char* c = word; *c != '\0'; ++c) {
        if (*c >= 'A' && *c <= 'Z') {
            *c = static_cast<char>(*c - 'A' + 'a');
        }
    }
}

}  // namespace

int new_command(std::FILE*) {
    new_game();
    flags.chess960    = 0;  // a new game is ordinary chess until "variant" says otherwise
    flags.force_mode  = flags.analyzing;  // analysis goes on with the new game, answering nothing
    flags.clock.known = 0;
    show_board();
    return 1;
}

int force_command(std::FILE*) {
    flags.force_mode            = 1;
    game.settings.engine_colour = ENGINE_NONE;
    book_state.stale            = 1;
    book_state.forced           = 1;
    return 1;
}

int reverse_command(std::FILE*) {
    flags.reverse_board = flags.reverse_board ? 0 : 1;
    show_board();
    return 1;
}

int display_command(std::FILE*) {
    show_board();
    return 1;
}

int go_command(std::FILE*) {
    if (console_mode()) {
        std::fputs("\n", stdout);
    }
    flags.force_mode  = 0;
    book_state.forced = 0;
    engine_reply();
    return 1;
}

int move_command(std::FILE*) {
    return 1;
}

int quit_command(std::FILE*) {
    return 1;
}

int hint_command(std::FILE*) {
    engine_hint(THINK_HINT);
    return 1;
}

int xhint_command(std::FILE*) {
    engine_hint(THINK_XHINT);
    return 1;
}

namespace {

// Takes back `plies` plies. The undo limit ends the session under XBoard, which has no
// other way to learn that the game can go back no further.
int take_back(int plies) {
    for (int i = 0; i < plies; ++i) {
        const UndoStatus status = pop_undo();
        if (status == UndoStatus::LIMIT && xboard_protocol()) {
            flags.quit_requested = 1;
            return 1;
        }
        if (status != UndoStatus::DONE) {
            break;
        }
    }
    resync_book_ranges(game.move_text);
    show_board();
    return 1;
}

}  // namespace

int undo_command(std::FILE*) {
    return take_back(1);
}

int remove_command(std::FILE*) {
    return take_back(2);
}

int setboard_handler(std::FILE* stream) {
    setboard_command(stream);
    return 1;
}

namespace {

// Under "variant fischerandom" a start position may have the king and rooks of ordinary
// chess, where the engine castles as a king's two-file step: the king taking its rook, as
// xboard may send castling there, is rewritten into that step.
void castling_as_king_step(char* word) {
    const Position& pos = game.position;
    if (!flags.chess960 || pos.castling_960 || std::strlen(word) != 4) {
        return;
    }
    const int from = std::tolower(static_cast<unsigned char>(word[0])) - 'a';
    const int to   = std::tolower(static_cast<unsigned char>(word[2])) - 'a';
    const int rank = word[1] - '1';
    if (from < 0 || from > 7 || to < 0 || to > 7 || rank < 0 || rank > 7 || word[3] != word[1]) {
        return;
    }
    const uint8_t king   = pos.board[square_index(from, rank)];
    const uint8_t target = pos.board[square_index(to, rank)];
    if ((king & TYPE_MASK) == KING && (target & TYPE_MASK) == ROOK &&
        (king & COLOUR_MASK) == (target & COLOUR_MASK)) {
        word[2] = static_cast<char>('a' + from + (to > from ? 2 : -2));
    }
}

}  // namespace

// The opponent's move: tested against the legal moves, played, recorded and shown, then
// answered by the engine unless it ended the game or force mode is on.
void enter_move(char* word) {
    castling_as_king_step(word);
    Move move{};
    const int appended = text_to_move(word, move, game.move_text);
    MoveList legal;
    generate_moves(game.position, legal, -1, 0, 0, 0);
    if (!is_move_in_list(game.position, legal, move)) {
        lower_case_word(word);
        std::printf("Illegal move: %s\n", word);
        std::fflush(stdout);
        if (appended == 0) {
            shorten_game_text(game.move_text, 1);
        }
        // No move was made: the side to move is still the one that moves next.
        write_game_record_for(game.position.side_to_move);
        return;
    }
    // The move goes into the text as it was typed (lower-cased), by play_move.
    shorten_game_text(game.move_text, appended == 0 ? 1 : 0);
    char text[6] = {};
    for (int i = 0; i < 5 && word[i] != '\0'; ++i) {
        text[i] = word[i];
    }
    if (play_move(move, MoveSource::USER, nullptr, text) && !flags.force_mode) {
        engine_reply();
    }
}

// A move in standard algebraic notation: played exactly as its coordinate form would be.
// One that no legal move fits, or more than one, is refused as typed.
void enter_san_move(const char* word) {
    Move move{};
    if (san_to_move(game.position, word, move) != SanResult::OK) {
        std::printf("Illegal move: %s\n", word);
        std::fflush(stdout);
        write_game_record_for(game.position.side_to_move);
        return;
    }
    if (play_move(move, MoveSource::USER) && !flags.force_mode) {
        engine_reply();
    }
}
