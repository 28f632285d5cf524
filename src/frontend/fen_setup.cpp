// Reading the placement, castling and en-passant fields of a FEN text into a position.
#include "frontend/fen_setup.h"

#include <cassert>

namespace {

struct PlacementLetter {
    char letter;
    uint8_t code;
    int8_t material;
};

// clang-format off
constexpr PlacementLetter PLACEMENT_LETTERS[12] = {
    {'P', WHITE_PAWN, 1}, {'N', WHITE_KNIGHT, 3}, {'B', WHITE_BISHOP, 3},
    {'R', WHITE_ROOK, 5}, {'Q', WHITE_QUEEN, 9},  {'K', WHITE_KING, 0},
    {'p', BLACK_PAWN, 1}, {'n', BLACK_KNIGHT, 3}, {'b', BLACK_BISHOP, 3},
    {'r', BLACK_ROOK, 5}, {'q', BLACK_QUEEN, 9},  {'k', BLACK_KING, 0},
};
// clang-format on

const PlacementLetter* placement_letter(char c) {
    for (const PlacementLetter& entry : PLACEMENT_LETTERS) {
        if (entry.letter == c) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

void parse_fen_placement(Position& pos, const char* field) {
    pos.white_material = 0;
    pos.black_material = 0;
    pos.white_pawns    = 0;
    pos.black_pawns    = 0;
    if (field == nullptr) {
        field = "";
    }

    // Whatever would fall off the board (a run past the end of a rank, a ninth rank) is
    // dropped; such a field, or one with unknown characters, counts as malformed.
    int file       = 0;
    int rank       = 7;
    bool malformed = false;
    for (const char* c = field; *c != '\0'; ++c) {
        const char ch = *c;
        if (ch == '/') {
            malformed = malformed || file != 8;
            file      = 0;
            if (rank >= 0) {
                --rank;
            }
            continue;
        }
        if (const PlacementLetter* entry = placement_letter(ch)) {
            if (file <= 7 && rank >= 0) {
                pos.board[square_index(file, rank)] = entry->code;
                const bool white                    = (entry->code & COLOUR_MASK) == WHITE_PART;
                int8_t& material = white ? pos.white_material : pos.black_material;
                material         = static_cast<int8_t>(material + entry->material);
                if ((entry->code & TYPE_MASK) == PAWN) {
                    int8_t& pawns = white ? pos.white_pawns : pos.black_pawns;
                    pawns         = static_cast<int8_t>(pawns + 1);
                } else if (entry->code == WHITE_KING) {
                    pos.white_king_file = static_cast<int8_t>(file);
                    pos.white_king_rank = static_cast<int8_t>(rank);
                } else if (entry->code == BLACK_KING) {
                    pos.black_king_file = static_cast<int8_t>(file);
                    pos.black_king_rank = static_cast<int8_t>(rank);
                }
                ++file;
            } else {
                malformed = true;
            }
            continue;
        }
        if (ch >= '1' && ch <= '8') {
            for (int n = ch - '0'; n > 0; --n) {
                if (file <= 7 && rank >= 0) {
                    pos.board[square_index(file, rank)] = EMPTY;
                    ++file;
                } else {
                    malformed = true;
                }
            }
            continue;
        }
        // Blanks and other characters at or below '0' are skipped silently; anything else
        // (a '9', an unknown letter, a byte above 127) is skipped as well but marks the field.
        if (static_cast<unsigned char>(ch) > '0') {
            malformed = true;
        }
    }
    if (malformed || rank != 0 || file != 8) {
        // Squares the field did not name keep their pieces: count what stands on the board.
        recount_from_board(pos);
    }
    assert(position_is_consistent(pos));
}

void parse_fen_castling(Position& pos, const char* field) {
    pos.white_castle_right = 0;
    pos.white_castle_left  = 0;
    pos.black_castle_right = 0;
    pos.black_castle_left  = 0;
    if (field == nullptr) {
        return;
    }
    for (const char* c = field; *c != '\0' && *c != '-'; ++c) {
        switch (*c) {
        case 'K':
            pos.white_castle_right = 1;
            break;
        case 'Q':
            pos.white_castle_left = 1;
            break;
        case 'k':
            pos.black_castle_right = 1;
            break;
        case 'q':
            pos.black_castle_left = 1;
            break;
        default:
            break;
        }
    }
}

int8_t parse_fen_en_passant(const char* field) {
    if (field == nullptr || field[0] == '\0' || field[0] == '-') {
        return -1;
    }
    char c = field[0];
    if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
    }
    if (c < 'a' || c > 'z') {
        return -1;  // neither a file letter nor "-": no en passant
    }
    return static_cast<int8_t>(c - 'a');
}
