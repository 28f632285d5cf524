// The masters' import: every move of the book's games goes into the search table with a depth
// no search reaches, so the search orders the masters' move first in their positions.
#include "book/book_import.h"

#include "board/make_move.h"
#include "board/move.h"
#include "board/position.h"
#include "book/book_file.h"
#include "process_state.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int16_t MASTER_DEPTH = 255;

bool names_square(char file, char rank) {
    const bool letter = (file >= 'a' && file <= 'h') || (file >= 'A' && file <= 'H');
    return letter && rank >= '1' && rank <= '8';
}

int promotion_type(char letter) {
    switch (letter) {
    case 'B':
    case 'b':
        return BISHOP;
    case 'N':
    case 'n':
        return KNIGHT;
    case 'Q':
    case 'q':
        return QUEEN;
    case 'R':
    case 'r':
        return ROOK;
    default:
        return -1;
    }
}

// Stores the move in the entry of the position before it, unless the entry is deeper.
void store_master_move(const Move& move) {
    if (hash_table.entry_count == 0 || hash_table.entries == nullptr) {
        return;
    }
    const uint32_t key = position_key(game_position.board);
    Move& entry        = hash_table.entries[key % hash_table.entry_count];
    if (entry.depth <= MASTER_DEPTH) {
        entry = move;
    }
}

int64_t entries_in_use() {
    int64_t used = 0;
    for (uint32_t i = 0; i < hash_table.entry_count; ++i) {
        used += hash_table.entries[i].from_file >= 0;
    }
    return used;
}

// The replay of the file's bytes. Reads past the end give -1, like the end of a file.
class MasterReplay {
  public:
    explicit MasterReplay(const std::vector<char>& bytes) : bytes_(bytes) {}

    int64_t run() {
        new_game();
        initial_ = game_position;
        int c    = next();
        while (c != EOF) {
            c = replay_move(c);
        }
        return situations_;
    }

  private:
    int next() {
        return position_ < bytes_.size() ? static_cast<unsigned char>(bytes_[position_++]) : EOF;
    }

    // A fresh game for the next line. The replay only needs the position and an empty move
    // text (the caller ends the import with a full new game); a new game is run in full where
    // it draws a random emotion, so that the generator advances as it would for every game.
    void start_next_game() {
        if (emotion_random) {
            new_game();
            return;
        }
        game_position         = initial_;
        game_move_text.length = 0;
    }

    // Past the line break that ends a game, and every further line break: a new game, then the
    // first character of the next move (or EOF).
    int after_line_break() {
        start_next_game();
        int c = next();
        while (c == '\n' || c == '\r') {
            c = next();
        }
        return c;
    }

    // The rest of a damaged game is skipped: everything up to its line break.
    int skip_game(int c) {
        while (c != '\n' && c != EOF) {
            c = next();
        }
        return c == EOF ? EOF : after_line_break();
    }

    // A move that does not name two squares damages its game from the move's first character
    // on; a line break among its four characters already ends that game.
    int skip_damaged_move(std::size_t start) {
        position_ = start;
        return skip_game(next());
    }

    // Replays the move that starts with `c`; returns the first character of the next move.
    int replay_move(int first) {
        const std::size_t start = position_ - 1;
        char word[6]            = {static_cast<char>(first), 0, 0, 0, 0, 0};
        for (int k = 1; k < 4; ++k) {
            word[k] = static_cast<char>(next());
        }
        if (!names_square(word[0], word[1]) || !names_square(word[2], word[3])) {
            return skip_damaged_move(start);
        }
        Move move{};
        text_to_move(word, move, game_move_text);

        const uint8_t piece = game_position.board[square_index(move.from_file, move.from_rank)];
        if ((piece & TYPE_MASK) == PAWN && (move.to_rank == 0 || move.to_rank == 7)) {
            const int letter = next();
            move.promotion   = static_cast<int8_t>(promotion_type(static_cast<char>(letter)));
            if (move.promotion < 0) {
                // No piece to promote to: the game is damaged from here on.
                return letter == '\n' ? after_line_break() : skip_game(letter);
            }
        }
        move.depth = MASTER_DEPTH;
        move.score = 0;
        store_master_move(move);
        ++situations_;
        make_move(game_position, move, 1);
        game_position.side_to_move ^= 1;

        int c = next();
        if (c == '\r') {
            c = next();
        }
        if (c == '\n') {
            return after_line_break();
        }
        return c;
    }

    const std::vector<char>& bytes_;
    std::size_t position_ = 0;
    int64_t situations_   = 0;
    Position initial_;
};

}  // namespace

void import_masters_book() {
    std::vector<char> bytes;
    bool complete = false;
    if (!read_book_file(bytes, complete)) {
        return;
    }
    MasterReplay replay(bytes);
    const int64_t situations = replay.run();
    std::printf("%ld situations (%ld in hashtables)\n", static_cast<long>(situations),
                static_cast<long>(entries_in_use()));
    std::fflush(stdout);
    new_game();
    start_history(game_position);
}
