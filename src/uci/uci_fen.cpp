// Checking FEN text field by field, on a grid of the placement's squares.
#include "uci/uci_fen.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Tests the fields of a FEN text in order and returns the reason for the first one that fails. The
// text is cut at its blanks, the placement is read into a grid, and castling and en passant are
// then held against that grid, so the placement has to be read before them. The half-move clock is
// read by a separate pass over the same fields, which needs no grid.
constexpr std::string_view PIECE_LETTERS = "pnbrqkPNBRQK";
// Nine digits reach 999999999 at most, which still fits a 32-bit int.
constexpr std::size_t MAX_COUNTER_DIGITS = 9;

// grid[rank][file], rank 0 the first rank; '.' for an empty square.
using Grid = std::array<std::array<char, 8>, 8>;

// The fields are views into `text` and last only as long as its characters do. A run of blanks
// counts as one separator, and only the space character separates.
std::vector<std::string_view> fields_of(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') {
            ++i;
        }
        // Nothing is left to store when trailing blanks ran to the end of the text, so no field is
        // ever empty.
        if (i > start) {
            fields.push_back(text.substr(start, i - start));
        }
    }
    return fields;
}

// FEN lists the eighth rank first, so `rank` counts down from 7. Digits only move `file` on and
// write nothing, so the grid must arrive filled with '.'.
bool read_placement(std::string_view field, Grid& grid) {
    int rank = 7;
    int file = 0;
    for (const char c : field) {
        if (c == '/') {
            // A slash must close a full rank, and none may follow the first rank, which keeps
            // `rank` from going below 0.
            if (file != 8 || rank == 0) {
                return false;
            }
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            // "4p4" takes `file` to 4, 5 and then 9, and is refused.
            file += c - '0';
            if (file > 8) {
                return false;
            }
        } else if (PIECE_LETTERS.find(c) != std::string_view::npos && file < 8) {
            // After eight squares `file` is 8, and a further letter would be written past the end
            // of the row.
            grid[rank][file++] = c;
        } else {
            return false;
        }
    }
    return rank == 0 && file == 8;
}

bool castling_fits(std::string_view field, const Grid& grid) {
    if (field == "-") {
        return true;
    }
    struct Right {
        char letter;
        int rank;
        int rook_file;
        char king;
        char rook;
    };
    constexpr std::array<Right, 4> RIGHTS{{
        {'K', 0, 7, 'K', 'R'},
        {'Q', 0, 0, 'K', 'R'},
        {'k', 7, 7, 'k', 'r'},
        {'q', 7, 0, 'k', 'r'},
    }};
    std::string seen;
    for (const char c : field) {
        const auto right = std::find_if(RIGHTS.begin(), RIGHTS.end(),
                                        [c](const Right& r) { return r.letter == c; });
        if (right == RIGHTS.end() || seen.find(c) != std::string::npos) {
            return false;
        }
        seen.push_back(c);
        // File 4 is the e-file: 'Q' needs 'K' on e1 and 'R' on a1.
        if (grid[right->rank][4] != right->king ||
            grid[right->rank][right->rook_file] != right->rook) {
            return false;
        }
    }
    return true;
}

bool castling_letters_960(std::string_view field) {
    constexpr std::string_view LETTERS = "KQkqABCDEFGHabcdefgh";
    // Only the letters and their number are tested here; a repeated letter passes.
    return field == "-" || (!field.empty() && field.size() <= 4 &&
                            std::all_of(field.begin(), field.end(), [&](char c) {
                                return LETTERS.find(c) != std::string_view::npos;
                            }));
}

bool en_passant_fits(std::string_view field, char side, const Grid& grid) {
    if (field == "-") {
        return true;
    }
    if (field.size() != 2 || field[0] < 'a' || field[0] > 'h') {
        return false;
    }
    // With Black to move, "e3" gives file 4: e3 and e2 must be empty and e4 must hold 'P'.
    const int file = field[0] - 'a';
    // White to move: Black's pawn passed the sixth rank and stands on the fifth.
    const bool white       = side == 'w';
    const char rank_letter = white ? '6' : '3';
    const int passed       = white ? 5 : 2;
    const int pawn_rank    = white ? 4 : 3;
    const int left_rank    = white ? 6 : 1;
    return field[1] == rank_letter && grid[passed][file] == '.' && grid[left_rank][file] == '.' &&
           grid[pawn_rank][file] == (white ? 'p' : 'P');
}

bool is_counter(std::string_view field) {
    return !field.empty() && field.size() <= MAX_COUNTER_DIGITS &&
           std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string malformed_fen_reason(std::string_view fen, bool chess960) {
    const std::vector<std::string_view> fields = fields_of(fen);
    if (fields.size() != 6) {
        return "a FEN has six fields";
    }
    // The array starts with indeterminate contents, so each square is set before the placement is
    // read.
    Grid grid;
    for (auto& rank : grid) {
        rank.fill('.');
    }
    if (!read_placement(fields[0], grid)) {
        return "the placement needs eight ranks of eight squares";
    }
    if (fields[1] != "w" && fields[1] != "b") {
        return "the side to move is w or b";
    }
    if (chess960 ? !castling_letters_960(fields[2]) : !castling_fits(fields[2], grid)) {
        return "castling rights the board does not bear out";
    }
    if (!en_passant_fits(fields[3], fields[1][0], grid)) {
        return "an en passant square the board does not bear out";
    }
    if (!is_counter(fields[4]) || !is_counter(fields[5])) {
        return "the move counters are whole numbers";
    }
    return "";
}

int fen_halfmove_clock(std::string_view fen) {
    const std::vector<std::string_view> fields = fields_of(fen);
    if (fields.size() != 6 || !is_counter(fields[4])) {
        return 0;
    }
    int value = 0;
    for (const char c : fields[4]) {
        // The cap at every step keeps long counters from overflowing: "150" goes 1, 15, 100.
        value = std::min(100, value * 10 + (c - '0'));
    }
    return value;
}
