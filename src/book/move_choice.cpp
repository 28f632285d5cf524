// The book move: a game drawn from those matching the game so far gives its next move.
#include "book/move_choice.h"

#include "board/move_generation.h"
#include "book/book_lookup.h"
#include "book/book_state.h"
#include "core/file_writes.h"
#include "core/names.h"
#include "core/whole_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The next move of game `index` of `side`'s table after the move text: five bytes (past the
// end of the game they read as 0) and a terminator.
void next_book_move(const GameMoveText& text, int side, int index, char out[6]) {
    const int offset = text.length;
    for (int k = 0; k < 5; ++k) {
        out[k] = static_cast<char>(book_game_byte(book_state.tables[side], index, offset + k));
    }
    out[5] = 0;
}

int promotion_type(char letter) {
    return promotion_type_of(letter);
}

// Whether the book's move text names a legal move of `pos`; fills `move` when it does.
bool is_legal_book_move(const Position& pos, const char text[6], Move& move) {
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
    generate_moves(pos, legal, -1, 0, 0, 0);
    for (int i = 0; i < legal.count; ++i) {
        if (same_move(legal.moves[i], wanted)) {
            move = wanted;
            return true;
        }
    }
    return false;
}

bool leave_book() {
    book_state.out_of_book = 1;
    return false;
}

// Appends "BOOKMOVE " and every move of the chosen game to the search log.
void log_book_game(int side, int index) {
    const BookTable& table = book_state.tables[side];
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
    write_file_when_allowed([line] { append_whole_text(SEARCH_LOG_NAME, line.c_str()); });
}

// The side to move and its range of matching games, brought up to date with the move text;
// false when no game of the book matches.
bool current_book_range(const Position& pos, const GameMoveText& text, int& side, int& first,
                        int& last) {
    resync_book_ranges(text);
    side  = pos.side_to_move == 0 ? 0 : 1;
    first = book_state.ranges[side].first;
    last  = book_state.ranges[side].last;
    return first != -1 && first <= last;
}

}  // namespace

bool choose_book_move(const Position& pos, const GameMoveText& text, RandomGenerator& rng,
                      BookMove& choice) {
    if (book_state.stale) {
        resync_book_ranges(text);
        if (!book_state.forced) {
            book_state.stale = 0;
        }
    }
    const int side   = pos.side_to_move == 0 ? 0 : 1;
    const int length = text.length;
    // A range that was not brought up to date with the text one move ago cannot be narrowed
    // by the last move alone (the engine moved for the other colour last time, or the book
    // was built in mid-game): rebuild it from the whole text.
    if (length > 0 && book_state.ranges[side].synced_length != length - 5) {
        resync_book_ranges(text);
    }
    int first = book_state.ranges[side].first;
    int last  = book_state.ranges[side].last;
    if (last < first || first == -1) {
        return leave_book();
    }
    if (length > 0 && book_state.ranges[side].synced_length != length) {
        const int narrowed_first = find_book_bound(text, side, first, last, 0, 0);
        if (narrowed_first == -1) {
            return leave_book();
        }
        last  = find_book_bound(text, side, first, last, 1, 0);
        first = narrowed_first;
    }

    choice.side  = side;
    choice.first = first;
    choice.last  = last;
    choice.index = first + random_below(rng, last - first + 1);
    next_book_move(text, side, choice.index, choice.text);
    // A damaged book, or one edited by hand, may name a move the position does not allow.
    if (!is_legal_book_move(pos, choice.text, choice.move) || length + 5 > GAME_TEXT_SIZE) {
        return leave_book();
    }
    return true;
}

void follow_book_move(const BookMove& choice, const GameMoveText& text) {
    const int side        = choice.side;
    const int after_first = find_book_bound(text, side, choice.first, choice.last, 0, 0);
    if (after_first != -1) {
        book_state.ranges[side] = BookRange{
            after_first, find_book_bound(text, side, choice.first, choice.last, 1, 0), text.length};
    } else {
        book_state.out_of_book = 1;
    }
    log_book_game(side, choice.index);
}

bool book_hint(const Position& pos, const GameMoveText& text) {
    int side = 0, first = 0, last = 0;
    if (!current_book_range(pos, text, side, first, last)) {
        return leave_book();
    }
    char written[6];
    next_book_move(text, side, first, written);
    std::printf("Hint %s", written);
    for (int index = first + 1; index <= last; ++index) {
        char candidate[6];
        next_book_move(text, side, index, candidate);
        if (std::memcmp(candidate, written, 5) != 0) {
            std::printf(" %s", candidate);
            std::memcpy(written, candidate, sizeof written);
        }
    }
    std::printf("\n");
    std::fflush(stdout);
    return true;
}

bool book_most_frequent_move(const Position& pos, const GameMoveText& text, char move_text[6]) {
    int side = 0, first = 0, last = 0;
    if (!current_book_range(pos, text, side, first, last)) {
        return leave_book();
    }
    // Games with the same next move are neighbours in the range: count each run.
    char best[6];
    next_book_move(text, side, first, best);
    int best_games = 0;
    char current[6];
    std::memcpy(current, best, sizeof current);
    int current_games = 0;
    for (int index = first; index <= last + 1; ++index) {
        char candidate[6] = {};
        if (index <= last) {
            next_book_move(text, side, index, candidate);
        }
        if (index <= last && std::memcmp(candidate, current, 5) == 0) {
            ++current_games;
            continue;
        }
        if (current_games > best_games) {
            std::memcpy(best, current, sizeof best);
            best_games = current_games;
        }
        std::memcpy(current, candidate, sizeof current);
        current_games = 1;
    }
    if (best[0] == 0) {
        return false;  // the matching games end here: the search gives the hint
    }
    std::memcpy(move_text, best, 6);
    return true;
}
