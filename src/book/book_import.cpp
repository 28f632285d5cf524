// The masters' import: every move of the book's games goes into the search table with a depth
// no search reaches, so the search orders the masters' move first in their positions.
#include "book/book_import.h"

#include "board/make_move.h"
#include "board/move.h"
#include "board/position.h"
#include "book/book_file.h"
#include "book/book_state.h"
#include "core/messages.h"
#include "core/prefetch.h"
#include "search/hash_table.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t MASTER_DEPTH = 255;

bool names_square(char file, char rank) {
    const bool letter = (file >= 'a' && file <= 'h') || (file >= 'A' && file <= 'H');
    return letter && rank >= '1' && rank <= '8';
}

int promotion_type(char letter) {
    return promotion_type_of(letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter + 32)
                                                            : letter);
}

// The squares a move can change: its two squares, the square of a pawn taken en passant, and
// the rook's squares of a castling. Each square once.
struct MoveSquares {
    int square[6];
    uint8_t before[6];
    int count = 0;

    void add(int file, int rank) {
        const int index = square_index(file, rank);
        for (int i = 0; i < count; ++i) {
            if (square[i] == index) {
                return;
            }
        }
        square[count++] = index;
    }
};

MoveSquares squares_of(const Position& pos, const Move& move) {
    MoveSquares squares;
    squares.add(move.from_file, move.from_rank);
    squares.add(move.to_file, move.to_rank);
    squares.add(move.to_file, move.from_rank);
    const int type = pos.board[square_index(move.from_file, move.from_rank)] & TYPE_MASK;
    if (type == KING && move.from_file == 4 && (move.to_file == 6 || move.to_file == 2)) {
        const bool right = move.to_file == 6;
        squares.add(right ? 7 : 0, move.from_rank);
        squares.add(right ? 5 : 3, move.to_rank);
    }
    for (int i = 0; i < squares.count; ++i) {
        squares.before[i] = pos.board[squares.square[i]];
    }
    return squares;
}

// The key after the move, from the key before it and the squares it changed.
uint32_t key_after_move(const Position& pos, uint32_t key, const MoveSquares& squares) {
    for (int i = 0; i < squares.count; ++i) {
        const int square   = squares.square[i];
        const uint8_t code = pos.board[square];
        if (code != squares.before[i]) {
            key ^= square_key(squares.before[i], square) ^ square_key(code, square);
        }
    }
    return key;
}

// Stores the move in the entry of the position with `key`, unless the entry is deeper.
void store_master_move(const Move& move, uint32_t key) {
    if (hash_table.entry_count == 0 || hash_table.entries == nullptr) {
        return;
    }
    Move& entry = hash_table.entries[key % hash_table.entry_count];
    if (entry.depth <= MASTER_DEPTH) {
        // Field by field: the move's bytes were just written one by one.
        entry.from_file = move.from_file;
        entry.from_rank = move.from_rank;
        entry.to_file   = move.to_file;
        entry.to_rank   = move.to_rank;
        entry.promotion = move.promotion;
        entry.order_key = move.order_key;
        entry.depth     = move.depth;
        entry.score     = move.score;
    }
}

int64_t entries_in_use() {
    int64_t used = 0;
    for (uint32_t i = 0; i < hash_table.entry_count; ++i) {
        used += hash_table.entries[i].from_file >= 0;
    }
    return used;
}

// The replay of the file, read in pieces of a fixed size: the memory it takes does not grow
// with the book.
class MasterReplay {
  public:
    MasterReplay(std::FILE* file, RandomGenerator* draw_per_game)
        : file_(file), buffer_(1 << 16), draw_per_game_(draw_per_game) {}

    int64_t run() {
        draw_for_game();
        set_initial_position(initial_);
        pos_         = initial_;
        initial_key_ = position_key(initial_.board);
        key_         = initial_key_;
        int c        = next();
        while (c != EOF) {
            c = replay_move(c);
        }
        return situations_;
    }

  private:
    // The next character of the file, or EOF at its end (or on a read error).
    int next() {
        if (pushed_ > 0) {
            return pushed_back_[--pushed_];
        }
        if (position_ == filled_) {
            if (at_end_) {
                return EOF;
            }
            filled_   = std::fread(buffer_.data(), 1, buffer_.size(), file_);
            position_ = 0;
            if (filled_ < buffer_.size()) {
                at_end_ = true;
            }
            if (filled_ == 0) {
                return EOF;
            }
        }
        return static_cast<unsigned char>(buffer_[position_++]);
    }

    // Hands characters back to be read again, the first given read first.
    void push_back(const int* characters, int count) {
        for (int i = count - 1; i >= 0; --i) {
            pushed_back_[pushed_++] = characters[i];
        }
    }

    // Where new games draw a random emotion, every game replayed takes its draw, so that the
    // generator advances as it would for a new game per line.
    void draw_for_game() {
        if (draw_per_game_ != nullptr) {
            random_next(*draw_per_game_);
        }
    }

    // A fresh game for the next line.
    void start_next_game() {
        key_ = initial_key_;
        draw_for_game();
        pos_ = initial_;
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
    // on; a line break among its four characters already ends that game, and what follows the
    // line break is the next game.
    int skip_damaged_move(const int read[4]) {
        for (int k = 0; k < 4; ++k) {
            if (read[k] == '\n') {
                push_back(read + k + 1, 3 - k);
                return after_line_break();
            }
        }
        return read[3] == EOF ? EOF : skip_game(next());
    }

    // Replays the move that starts with `first`; returns the first character of the next move.
    int replay_move(int first) {
        int read[4] = {first, 0, 0, 0};
        char word[4];
        for (int k = 0; k < 4; ++k) {
            if (k > 0) {
                read[k] = next();
            }
            word[k] = static_cast<char>(read[k]);
        }
        if (!names_square(word[0], word[1]) || !names_square(word[2], word[3])) {
            return skip_damaged_move(read);
        }
        // The move text is not kept: the import ends with a new game, which empties it.
        Move move{};
        move.from_file = static_cast<int8_t>((word[0] | 0x20) - 'a');
        move.from_rank = static_cast<int8_t>(word[1] - '1');
        move.to_file   = static_cast<int8_t>((word[2] | 0x20) - 'a');
        move.to_rank   = static_cast<int8_t>(word[3] - '1');
        move.promotion = -1;

        const uint8_t piece = pos_.board[square_index(move.from_file, move.from_rank)];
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
        store_master_move(move, key_);
        ++situations_;
        const MoveSquares squares = squares_of(pos_, move);
        make_move(pos_, move, 1);
        pos_.side_to_move ^= 1;
        key_ = key_after_move(pos_, key_, squares);
        if (hash_table.entry_count != 0) {
            // The next move of the game goes to this entry: start fetching it now.
            prefetch(&hash_table.entries[key_ % hash_table.entry_count]);
        }

        int c = next();
        if (c == '\r') {
            c = next();
        }
        if (c == '\n') {
            return after_line_break();
        }
        return c;
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_   = 0;
    bool at_end_          = false;
    int pushed_back_[3]   = {};
    int pushed_           = 0;
    int64_t situations_   = 0;
    RandomGenerator* draw_per_game_;
    Position initial_;
    Position pos_;  // the position of the game being replayed
    uint32_t initial_key_ = 0;
    uint32_t key_         = 0;  // key of pos_
};

}  // namespace

bool import_masters_book(RandomGenerator* draw_per_game, std::string* messages) {
    if (book_state.not_games) {
        return false;
    }
    std::string& normal_form = book_state.normal_form;
    std::FILE* file          = normal_form.empty() ? open_book_file()
                                                   : fmemopen(normal_form.data(), normal_form.size(), "r");
    if (file == nullptr) {
        return false;
    }
    MasterReplay replay(file, draw_per_game);
    const int64_t situations = replay.run();
    std::fclose(file);
    put_message(messages, std::to_string(static_cast<long>(situations)) + " situations (" +
                              std::to_string(static_cast<long>(entries_in_use())) +
                              " in hashtables)\n");
    return true;
}
