// The position record: one game state as a flat record of bytes, copied whole for every
// move tried. Piece codes, squares, the repetition history and the new-game setup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Piece codes: a colour part (16 white, 32 black) plus a type in the low four bits.
constexpr int8_t EMPTY  = 0;
constexpr int8_t PAWN   = 1;
constexpr int8_t ROOK   = 2;
constexpr int8_t KNIGHT = 3;
constexpr int8_t BISHOP = 4;
constexpr int8_t QUEEN  = 5;
constexpr int8_t KING   = 6;

constexpr uint8_t WHITE_PART  = 16;
constexpr uint8_t BLACK_PART  = 32;
constexpr uint8_t TYPE_MASK   = 15;
constexpr uint8_t COLOUR_MASK = 48;

constexpr uint8_t WHITE_PAWN   = 17;
constexpr uint8_t WHITE_ROOK   = 18;
constexpr uint8_t WHITE_KNIGHT = 19;
constexpr uint8_t WHITE_BISHOP = 20;
constexpr uint8_t WHITE_QUEEN  = 21;
constexpr uint8_t WHITE_KING   = 22;
constexpr uint8_t BLACK_PAWN   = 33;
constexpr uint8_t BLACK_ROOK   = 34;
constexpr uint8_t BLACK_KNIGHT = 35;
constexpr uint8_t BLACK_BISHOP = 36;
constexpr uint8_t BLACK_QUEEN  = 37;
constexpr uint8_t BLACK_KING   = 38;

constexpr int WHITE = 0;
constexpr int BLACK = 1;

constexpr int MAX_HISTORY = 100;

// Colour part of side s (0 white, 1 black).
constexpr uint8_t colour_part(int side) {
    return static_cast<uint8_t>((side + 1) * 16);
}
constexpr int square_index(int file, int rank) {
    return file + 8 * rank;
}
constexpr bool on_board(int file, int rank) {
    return file >= 0 && file <= 7 && rank >= 0 && rank <= 7;
}

// One position of the repetition history. Two positions repeat when every field but
// `occurrences` is equal.
struct HistoryEntry {
    uint8_t moved_side;  // side that made the move producing this position
    uint8_t board[64];
    int8_t en_passant_file;
    uint8_t white_castle_right;
    uint8_t white_castle_left;
    uint8_t black_castle_right;
    uint8_t black_castle_left;
    int8_t occurrences;
};
static_assert(sizeof(HistoryEntry) == 71);

// The whole state of a game at one moment. Only bytes: a copy is a complete, independent
// position. Copying moves only the history entries in use; entries at or beyond
// `history_count` are never read.
struct Position {
    // Board and side.
    uint8_t side_to_move;  // 0 white, 1 black
    uint8_t board[64];     // piece codes, index file + 8 * rank

    // Castling and en passant.
    uint8_t white_castle_right;  // king side
    uint8_t white_castle_left;   // queen side
    uint8_t black_castle_right;
    uint8_t black_castle_left;
    int8_t en_passant_file;  // -1 when no pawn has just advanced two squares

    // King squares.
    int8_t white_king_file;
    int8_t white_king_rank;
    int8_t black_king_file;
    int8_t black_king_rank;

    // Draw bookkeeping.
    int8_t fifty_move_counter;
    uint8_t draw_by_fifty_moves;
    uint8_t draw_by_repetition;
    uint8_t draw_by_material;
    uint8_t game_over;
    HistoryEntry history[MAX_HISTORY];
    int8_t history_count;

    // Running counts.
    int8_t white_material;
    int8_t black_material;
    int8_t white_pawns;
    int8_t black_pawns;
    uint8_t king_captured;

    // Every byte zero, as clear_position leaves it.
    Position() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
    Position(const Position& other) { copy_from(other); }
    Position& operator=(const Position& other) {
        if (this != &other) {
            copy_from(other);
        }
        return *this;
    }

  private:
    void copy_from(const Position& other) {
        constexpr std::size_t head = offsetof(Position, history);
        constexpr std::size_t tail = offsetof(Position, history_count);
        std::memcpy(static_cast<void*>(this), &other, head);
        std::memcpy(reinterpret_cast<char*>(this) + tail,
                    reinterpret_cast<const char*>(&other) + tail, sizeof(Position) - tail);
        int used = other.history_count;
        if (used > 0) {
            if (used > MAX_HISTORY) {
                used = MAX_HISTORY;
            }
            std::memcpy(history, other.history,
                        static_cast<std::size_t>(used) * sizeof(HistoryEntry));
        }
    }
};

// Sets every byte of `pos` to zero (history included).
void clear_position(Position& pos);

// Puts the initial position of chess into `pos` (board, counts, kings, castling, en passant
// -1, side white); every other byte is zero. Touches no process-wide state.
void set_initial_position(Position& pos);

// Takes the material and pawn counts from the board, and each king square from the board when
// the king fields do not name a square holding that king. For set-up code whose input may not
// have named every square (a damaged or short description), so that the counts describe
// what stands on the board.
void recount_from_board(Position& pos);

// Consistency of the running state with the board, for debug assertions: each king field
// names a square holding that king (unless the side has no king at all), the material and pawn
// counts match a recount of the board, and history_count lies in 0..100.
bool position_is_consistent(const Position& pos);
