// The engine's move choice between the book and the search, the book move and the book hint.
#include "book/move_choice.h"

#include "board/game_end.h"
#include "board/make_move.h"
#include "board/move.h"
#include "board/move_generation.h"
#include "book/book_lookup.h"
#include "process_state.h"
#include "records/board_display.h"
#include "search/think.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The next move of game `index` of `side`'s table after the move text: five bytes (past the
// end of the game they read as 0) and a terminator.
void next_book_move(int side, int index, char out[6]) {
    const int offset = game_move_text.length;
    for (int k = 0; k < 5; ++k) {
        out[k] = static_cast<char>(book_game_byte(book_tables[side], index, offset + k));
    }
    out[5] = 0;
}

int promotion_type(char letter) {
    switch (letter) {
    case 'q':
        return QUEEN;
    case 'r':
        return ROOK;
    case 'n':
        return KNIGHT;
    case 'b':
        return BISHOP;
    default:
        return -1;
    }
}

// Whether the book's move text names a legal move of the game position.
bool is_legal_book_move(const char text[6]) {
    const bool squares = text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8' &&
                         text[2] >= 'a' && text[2] <= 'h' && text[3] >= '1' && text[3] <= '8';
    if (!squares || (text[4] != 0 && promotion_type(text[4]) < 0)) {
        return false;
    }
    Move wanted{};
    wanted.from_file = static_cast<int8_t>(text[0] - 'a');
    wanted.from_rank = static_cast<int8_t>(text[1] - '1');
    wanted.to_file   = static_cast<int8_t>(text[2] - 'a');
    wanted.to_rank   = static_cast<int8_t>(text[3] - '1');
    wanted.promotion = static_cast<int8_t>(promotion_type(text[4]));
    MoveList legal;
    generate_moves(game_position, legal, -1, 0, 0, 0);
    for (int i = 0; i < legal.count; ++i) {
        if (same_move(legal.moves[i], wanted)) {
            return true;
        }
    }
    return false;
}

void leave_book_and_think(int mode) {
    out_of_book = 1;
    think(mode);
}

// Appends "BOOKMOVE " and every move of the chosen game to the search log.
void log_book_game(int side, int index) {
    const BookTable& table = book_tables[side];
    const uint8_t* game    = book_game(table, index);
    const int moves        = (book_game_bytes(table, index) - 5) / 5;
    std::string line       = "BOOKMOVE ";
    for (int move = 0; move < moves; ++move) {
        for (int k = 0; k < 5; ++k) {
            const uint8_t byte = game[5 * move + k];
            if (byte != 0) {
                line.push_back(static_cast<char>(byte));
            }
        }
    }
    line.push_back('\n');
    std::FILE* log = std::fopen(SEARCH_LOG_NAME, "a");
    if (log == nullptr) {
        return;
    }
    std::fputs(line.c_str(), log);
    std::fclose(log);
}

}  // namespace

void play_book_move() {
    if (book_stale) {
        resync_book_ranges();
        if (!book_force) {
            book_stale = 0;
        }
    }
    const int side   = game_position.side_to_move == 0 ? 0 : 1;
    const int length = game_move_text.length;
    // A range that was not brought up to date with the text one move ago cannot be narrowed
    // by the last move alone (the engine moved for the other colour last time, or the book
    // was built in mid-game): rebuild it from the whole text.
    if (length > 0 && book_ranges[side].synced_length != length - 5) {
        resync_book_ranges();
    }
    int first = book_ranges[side].first;
    int last  = book_ranges[side].last;
    if (last < first || first == -1) {
        leave_book_and_think(THINK_MOVE);
        return;
    }
    if (length > 0 && book_ranges[side].synced_length != length) {
        const int narrowed_first = find_book_bound(side, first, last, 0, 0);
        if (narrowed_first == -1) {
            leave_book_and_think(THINK_MOVE);
            return;
        }
        last  = find_book_bound(side, first, last, 1, 0);
        first = narrowed_first;
    }

    const int chosen = first + random_next(random_generator) % (last - first + 1);
    char text[6];
    next_book_move(side, chosen, text);
    // A damaged book, or one edited by hand, may name a move the position does not allow.
    if (!is_legal_book_move(text) || length + 5 > GAME_TEXT_SIZE) {
        leave_book_and_think(THINK_MOVE);
        return;
    }

    ++engine_settings.engine_moves;
    Move move{};
    text_to_move(text, move, game_move_text);
    make_move(game_position, move, 0);
    std::printf("move %s\n", text);
    std::fflush(stdout);
    show_board();

    const int after_first = find_book_bound(side, first, last, 0, 0);
    if (after_first != -1) {
        book_ranges[side] =
            BookRange{after_first, find_book_bound(side, first, last, 1, 0), game_move_text.length};
    } else {
        out_of_book = 1;
    }
    log_book_game(side, chosen);
    game_position.side_to_move ^= 1;
    test_game_end();
}

void book_hint(int mode) {
    resync_book_ranges();
    const int side  = game_position.side_to_move == 0 ? 0 : 1;
    const int first = book_ranges[side].first;
    const int last  = book_ranges[side].last;
    if (last < first || first == -1) {
        leave_book_and_think(mode);
        return;
    }
    char written[6];
    next_book_move(side, first, written);
    std::printf("Hint %s", written);
    for (int index = first + 1; index <= last; ++index) {
        char candidate[6];
        next_book_move(side, index, candidate);
        if (std::memcmp(candidate, written, 5) != 0) {
            std::printf(" %s", candidate);
            std::memcpy(written, candidate, sizeof written);
        }
    }
    std::printf("\n");
    std::fflush(stdout);
}
