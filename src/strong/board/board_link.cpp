// The full search's link to the engine's position record: the board's legal generator and
// quiet make-move for the record, keys taken from the full search's own board, and the FEN
// field parsers.
#include "strong/board/board_link.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/setup.h"

#include <sstream>

namespace full {

// Squares count along the ranks from a1 = 0, so the low three bits are the file and the rest the
// rank: 12 to 28 becomes file 4, rank 1 to file 4, rank 3, which is e2e4.
Move move_of(FastMove m) {
    Move move{};
    move.from_file = static_cast<int8_t>(move_from(m) & 7);
    move.from_rank = static_cast<int8_t>(move_from(m) >> 3);
    move.to_file   = static_cast<int8_t>(move_to(m) & 7);
    move.to_rank   = static_cast<int8_t>(move_to(m) >> 3);
    move.promotion = move_promotion(m) == 0 ? NO_PROMOTION : static_cast<int8_t>(move_promotion(m));
    return move;
}

FastMove fast_move_of(const Move& m) {
    // Any value outside ROOK to QUEEN is stored as 0, which move_of turns back into NO_PROMOTION.
    const int promotion = m.promotion >= ROOK && m.promotion <= QUEEN ? m.promotion : 0;
    return make_fast_move((from_square(m) & 63), (to_square(m) & 63), promotion);
}

void legal_moves(const Position& pos, MoveList& list, bool check) {
    generate_moves(pos, list, check ? 1 : 0, 0, 0, 0);
}

bool in_check(const Position& pos) {
    return side_to_move_in_check(pos) != 0;
}

// The parent's key goes unused: the child's key is built afresh through a Board, which costs more
// than an update but cannot drift from the board's own.
uint64_t play_move(const Position& parent, uint64_t, const Move& move, Position& child) {
    child = parent;
    make_move(child, move, 1);
    child.side_to_move = static_cast<uint8_t>(parent.side_to_move ^ 1);
    return position_key_of(child);
}

uint64_t play_null(const Position& parent, uint64_t, Position& child) {
    child                 = parent;
    child.side_to_move    = static_cast<uint8_t>(parent.side_to_move ^ 1);
    // The right to capture en passant lasts for one move, so passing gives it up.
    child.en_passant_file = -1;
    return position_key_of(child);
}

uint64_t position_key_of(const Position& pos) {
    Board board;
    if (board.set_position(pos)) {
        return board.key();
    }
    // A position the board cannot take (no king, a pawn on the last rank): its pieces and side.
    uint64_t key = pos.side_to_move == BLACK ? ZOBRIST.side : 0;
    // Castling rights and en passant stay out of this key, so two such positions that differ only
    // there share it. The mask keeps the index inside the table's 64 codes.
    for (int s = 0; s < 64; ++s) {
        key ^= ZOBRIST.piece[pos.board[s] & 63][s];
    }
    return key;
}

bool position_from_fen_text(Position& pos, const std::string& fen, int* halfmove_clock) {
    std::istringstream in(fen);
    std::string placement, side, castling, en_passant;
    // The four fields are required. Failing here leaves both pos and the clock as the caller had
    // them.
    if (!(in >> placement >> side >> castling >> en_passant)) {
        return false;
    }
    int clock = 0;
    // The clock is optional: a missing, unreadable or negative one counts as 0.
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
    // Indexed by piece type; the two dots fill the places below ROOK.
    constexpr char LETTERS[] = "..rnbq";
    if (move.promotion >= ROOK && move.promotion <= QUEEN) {
        text += LETTERS[move.promotion];
    }
    return text;
}

// Compares the text with that of each legal move, so a promotion must carry its letter. When
// nothing matches, move is left untouched.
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
