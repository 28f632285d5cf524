// The full search's link to the board layer: the board's legal generator and quiet
// make-move, its attack tests, the FEN field parsers, and the search's own 64-bit keys.
#include "search/full/board_link.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/setup.h"

#include <array>
#include <cstring>
#include <sstream>

namespace full {

namespace {

// Positions are played by copy: the child is made from the parent, and its key is the parent's key
// with only the changed terms XORed out and in. A key combines piece, castling, en passant and
// side-to-move terms, all drawn from one fixed-seed sequence. The incremental path and the
// computation from scratch must use the same terms, or equal positions would get different keys.
constexpr uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z          = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z          = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Keys: [piece code 0..63][square]; codes that are no piece keep zero rows.
struct Keys {
    std::array<std::array<uint64_t, 64>, 64> piece{};
    uint64_t side = 0;
    std::array<uint64_t, 4> castle{};
    std::array<uint64_t, 9> en_passant{};  // index file + 1; index 0 (no file) is zero
};

// The draw order is part of the result: reordering these loops or adding a draw in between changes
// the keys that follow.
constexpr Keys make_keys() {
    Keys keys{};
    uint64_t state = 0x51ED27A3C0FFEEULL;
    for (int colour = 16; colour <= 32; colour += 16) {
        for (int type = PAWN; type <= KING; ++type) {
            for (int square = 0; square < 64; ++square) {
                keys.piece[colour + type][square] = splitmix(state);
            }
        }
    }
    keys.side = splitmix(state);
    for (auto& k : keys.castle) {
        k = splitmix(state);
    }
    for (int f = 1; f < 9; ++f) {
        keys.en_passant[f] = splitmix(state);
    }
    return keys;
}

constexpr Keys KEYS = make_keys();

// A right counts only when its field is exactly 1. An en passant file outside 0..7 adds nothing,
// while file 4 uses entry 5; the file counts whether or not a capture is possible.
uint64_t state_key(const Position& pos) {
    uint64_t key = 0;
    if (pos.white_castle_right == 1) {
        key ^= KEYS.castle[0];
    }
    if (pos.white_castle_left == 1) {
        key ^= KEYS.castle[1];
    }
    if (pos.black_castle_right == 1) {
        key ^= KEYS.castle[2];
    }
    if (pos.black_castle_left == 1) {
        key ^= KEYS.castle[3];
    }
    const int ep = pos.en_passant_file;
    if (ep >= 0 && ep < 8) {
        key ^= KEYS.en_passant[ep + 1];
    }
    return key;
}

}  // namespace

void legal_moves(const Position& pos, MoveList& list, bool check) {
    generate_moves(pos, list, check ? 1 : 0, 0, 0, 0);
}

void legal_tactical_moves(const Position& pos, MoveList& list, bool check) {
    generate_moves(pos, list, check ? 1 : 0, 0, 1, 0);
}

bool in_check(const Position& pos) {
    return side_to_move_in_check(pos) != 0;
}

// The last argument is the side under attack, here the side to move, not the attacker.
bool attacked_by_enemy(const Position& pos, int square) {
    return is_square_attacked_on_board(pos.board, square, pos.side_to_move) != 0;
}

// The parent and child must be different objects, because the key is updated by comparing them
// after the move. The parent key must belong to the parent.
uint64_t play_move(const Position& parent, uint64_t parent_key, const Move& move, Position& child) {
    child = parent;
    make_move(child, move, 1);
    // Set from the parent, so the result does not depend on what make_move leaves in this field.
    child.side_to_move = static_cast<uint8_t>(parent.side_to_move ^ 1);
    // Rights held by both positions cancel out; a right just lost remains once and so leaves the
    // key.
    uint64_t key       = parent_key ^ KEYS.side ^ state_key(parent) ^ state_key(child);
    // Only the squares whose bytes changed move the key; eight squares are compared at once.
    for (int base = 0; base < 64; base += 8) {
        uint64_t before, after;
        std::memcpy(&before, parent.board + base, 8);
        std::memcpy(&after, child.board + base, 8);
        if (before == after) {
            continue;
        }
        for (int s = base; s < base + 8; ++s) {
            if (parent.board[s] != child.board[s]) {
                // Removes the old code and adds the new one. A move from e2 to e4 changes squares
                // 12 and 28, so two such updates suffice; captures, castling and promotions need
                // no special case.
                key ^= KEYS.piece[parent.board[s] & 63][s] ^ KEYS.piece[child.board[s] & 63][s];
            }
        }
    }
    return key;
}

// The board is unchanged, so no piece term moves. The en passant chance lapses with the pass, and
// its term drops out through the child's state key.
uint64_t play_null(const Position& parent, uint64_t parent_key, Position& child) {
    child                 = parent;
    child.side_to_move    = static_cast<uint8_t>(parent.side_to_move ^ 1);
    child.en_passant_file = -1;
    return parent_key ^ KEYS.side ^ state_key(parent) ^ state_key(child);
}

uint64_t position_key_of(const Position& pos) {
    uint64_t key = state_key(pos);
    for (int s = 0; s < 64; ++s) {
        key ^= KEYS.piece[pos.board[s] & 63][s];
    }
    return pos.side_to_move == BLACK ? key ^ KEYS.side : key;
}

// With fewer than four fields it returns false and leaves both outputs untouched. A missing,
// unreadable or negative clock becomes 0, and any side other than "b" means White.
bool position_from_fen_text(Position& pos, const std::string& fen, int* halfmove_clock) {
    std::istringstream in(fen);
    std::string placement, side, castling, en_passant;
    if (!(in >> placement >> side >> castling >> en_passant)) {
        return false;
    }
    int clock = 0;
    if (!(in >> clock) || clock < 0) {
        clock = 0;
    }
    if (halfmove_clock != nullptr) {
        *halfmove_clock = clock;
    }
    clear_position(pos);
    parse_fen_placement(pos, placement.c_str());
    pos.side_to_move = side == "b" ? 1 : 0;
    parse_fen_castling(pos, castling.c_str());
    pos.en_passant_file = parse_fen_en_passant(en_passant.c_str());
    // Must follow the placement parsing, as the counts are taken from the finished board.
    recount_from_board(pos);
    start_history(pos);
    return true;
}

std::string move_to_string(const Move& move) {
    std::string text;
    text += static_cast<char>('a' + move.from_file);
    text += static_cast<char>('1' + move.from_rank);
    text += static_cast<char>('a' + move.to_file);
    text += static_cast<char>('1' + move.to_rank);
    // The dots fill the indices below ROOK, so the letters must stay in the order of the piece
    // type values.
    constexpr char LETTERS[] = "..rnbq";
    if (move.promotion >= ROOK && move.promotion <= QUEEN) {
        text += LETTERS[move.promotion];
    }
    return text;
}

// Comparing with the text of each legal move rejects malformed and illegal input alike, leaving
// the move untouched. A promotion must carry its lower-case letter: "e7e8q" matches, "e7e8" does
// not.
bool move_from_string(const Position& pos, const std::string& text, Move& move) {
    MoveList list;
    legal_moves(pos, list, in_check(pos));
    for (int i = 0; i < list.count; ++i) {
        if (move_to_string(list.moves[i]) == text) {
            move = list.moves[i];
            return true;
        }
    }
    return false;
}

}  // namespace full
