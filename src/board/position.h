// The position record: one game state as a flat record of bytes, copied whole for every
// move tried. Piece codes, squares, the repetition history and the new-game setup.
#pragma once

#include "core/pieces.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int MAX_HISTORY = 100;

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

    // Chess960 castling. Zero (every position of ordinary chess): the kings castle from the
    // e-file with the rooks in the corners, as a king's two-file step. Otherwise the rook file
    // of each right below, and castling is written as the king taking its own rook.
    uint8_t castling_960;
    int8_t castle_rook_file[4];  // white right, white left, black right, black left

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

// Puts piece `code` (a piece of either side) on `square`, adding its material and pawn to its
// side's counts and, for a king, moving that side's king square there. What stood on the
// square before is not subtracted: for set-ups that count as they place.
void place_piece(Position& pos, int square, uint8_t code);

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
