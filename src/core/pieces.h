// Piece codes and colours, and the one table of what the engine knows about each piece
// type: its letter, its material, its value as a capture and its promotion letter.
#pragma once

#include <cstdint>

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

// Colour part of side s (0 white, 1 black).
constexpr uint8_t colour_part(int side) {
    return static_cast<uint8_t>((side + 1) * 16);
}
struct PieceFacts {
    char letter;            // upper case; the board files and FEN use lower case for Black
    int8_t material;        // in the running material counts (the king counts 0)
    uint8_t capture_value;  // ordering value of taking it (a king only in pseudo-legal lists)
    char promotion_letter;  // lower case; 0 for the types a pawn cannot become
};

// By type, EMPTY to KING; the rows past KING are for codes that name no piece.
// clang-format off
inline constexpr PieceFacts PIECE_FACTS[8] = {
    {'.', 0, 0,  0},    // EMPTY
    {'P', 1, 1,  0},    // PAWN
    {'R', 5, 5,  'r'},  // ROOK
    {'N', 3, 3,  'n'},  // KNIGHT
    {'B', 3, 3,  'b'},  // BISHOP
    {'Q', 9, 9,  'q'},  // QUEEN
    {'K', 0, 60, 0},    // KING
    {0,   0, 0,  0},
};
// clang-format on

// The facts of the type of piece code `code` (the row past KING for codes of no piece).
constexpr const PieceFacts& facts_of(uint8_t code) {
    const int type = code & TYPE_MASK;
    return PIECE_FACTS[type <= KING ? type : 7];
}

// The type a promotion letter names (lower case), or -1.
constexpr int8_t promotion_type_of(char letter) {
    for (int8_t type = ROOK; type <= QUEEN; ++type) {
        if (letter != 0 && PIECE_FACTS[type].promotion_letter == letter) {
            return type;
        }
    }
    return -1;
}

// The piece code a board letter names (upper case for White, lower case for Black), or -1.
constexpr int piece_code_of_letter(char letter) {
    for (int type = PAWN; type <= KING; ++type) {
        if (PIECE_FACTS[type].letter == letter) {
            return WHITE_PART + type;
        }
        if (PIECE_FACTS[type].letter + ('a' - 'A') == letter) {
            return BLACK_PART + type;
        }
    }
    return -1;
}
