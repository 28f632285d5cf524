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
#include <cstring>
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

// The part of a position key that the piece code on a square contributes (as position_key
// counts it), so that the key can follow a move from the squares it changed.
uint32_t square_key(uint8_t code, int square) {
    int type = code & TYPE_MASK;
    if (type > 7) {
        type = 7;
    }
    const int colour = (code & BLACK_PART) ? 1 : 0;
    return key_table.keys[key_index(colour, type, square)];
}

// The key of `after`, given the key of `before` one move earlier: only the squares the move
// changed (two, or four for castling and en passant) change the key.
uint32_t key_after_move(uint32_t key, const uint8_t before[64], const uint8_t after[64]) {
    for (int block = 0; block < 64; block += 8) {
        uint64_t old_block = 0;
        uint64_t new_block = 0;
        std::memcpy(&old_block, before + block, 8);
        std::memcpy(&new_block, after + block, 8);
        if (old_block == new_block) {
            continue;
        }
        for (int square = block; square < block + 8; ++square) {
            if (before[square] != after[square]) {
                key ^= square_key(before[square], square) ^ square_key(after[square], square);
            }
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
        initial_     = game_position;
        initial_key_ = position_key(initial_.board);
        key_         = initial_key_;
        int c        = next();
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
        key_ = initial_key_;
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
        // The move text is not kept: the import ends with a new game, which empties it.
        Move move{};
        move.from_file = static_cast<int8_t>((word[0] | 0x20) - 'a');
        move.from_rank = static_cast<int8_t>(word[1] - '1');
        move.to_file   = static_cast<int8_t>((word[2] | 0x20) - 'a');
        move.to_rank   = static_cast<int8_t>(word[3] - '1');
        move.promotion = -1;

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
        store_master_move(move, key_);
        ++situations_;
        uint8_t before[64];
        std::memcpy(before, game_position.board, sizeof before);
        make_move(game_position, move, 1);
        game_position.side_to_move ^= 1;
        key_ = key_after_move(key_, before, game_position.board);
        if (hash_table.entry_count != 0) {
            // The next move of the game goes to this entry: start fetching it now.
            __builtin_prefetch(&hash_table.entries[key_ % hash_table.entry_count]);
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

    const std::vector<char>& bytes_;
    std::size_t position_ = 0;
    int64_t situations_   = 0;
    Position initial_;
    uint32_t initial_key_ = 0;
    uint32_t key_         = 0;  // key of the game position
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
