// Reading moves against the legal moves of a position.
#include "board/legal_move.h"

#include "board/move_generation.h"

#include <cctype>

int is_move_in_list(const Position& pos, const MoveList& list, const Move& move) {
    for (int i = 0; i < list.count; ++i) {
        const Move& entry = list.moves[i];
        if (entry.from_file != move.from_file || entry.from_rank != move.from_rank ||
            entry.to_file != move.to_file || entry.to_rank != move.to_rank) {
            continue;
        }
        // The squares match an entry of the list, so they lie on the board.
        const bool last_rank = move.to_rank == 0 || move.to_rank == 7;
        // The pawn is looked up on its start square, so pos must be the position before the move.
        const uint8_t piece  = pos.board[square_index(move.from_file, move.from_rank)];
        const bool pawn      = (piece & TYPE_MASK) == PAWN;
        const bool promotes  = move.promotion == ROOK || move.promotion == KNIGHT ||
                              move.promotion == BISHOP || move.promotion == QUEEN;
        if (last_rank && pawn && !promotes) {
            continue;
        }
        // The entry's own promotion piece plays no part: a pawn's e7e8 with KNIGHT is accepted on
        // the first e7e8 entry, whichever piece that entry carries.
        return 1;
    }
    return 0;
}

bool legal_move_from_text(const Position& pos, std::string_view text, Move& found) {
    if (text.size() < 4 || text.size() > 5) {
        return false;
    }
    const auto square = [text](std::size_t at, int8_t& file, int8_t& rank) {
        // "e2" becomes file 4, rank 1. Upper-case file letters fall outside 0 to 7 and are
        // refused, unlike the promotion letter, which may be in either case.
        file = static_cast<int8_t>(text[at] - 'a');
        rank = static_cast<int8_t>(text[at + 1] - '1');
        return file >= 0 && file < 8 && rank >= 0 && rank < 8;
    };
    Move move{};
    move.promotion = NO_PROMOTION;
    if (!square(0, move.from_file, move.from_rank) || !square(2, move.to_file, move.to_rank)) {
        return false;
    }
    if (text.size() == 5) {
        // The cast matters because tolower is undefined for negative char values other than EOF.
        switch (std::tolower(static_cast<unsigned char>(text[4]))) {
        case 'q':
            move.promotion = QUEEN;
            break;
        case 'r':
            move.promotion = ROOK;
            break;
        case 'b':
            move.promotion = BISHOP;
            break;
        case 'n':
            move.promotion = KNIGHT;
            break;
        default:
            return false;
        }
    }
    MoveList legal;
    generate_moves(pos, legal, -1, 0, 0, 0);
    // This also refuses a pawn reaching the last rank without a letter, so "e7e8" fails there
    // while "e7e8q" can pass.
    if (!is_move_in_list(pos, legal, move)) {
        return false;
    }
    // A promotion letter on a move that does not promote is dropped.
    const bool last_rank = move.to_rank == 0 || move.to_rank == 7;
    const uint8_t piece  = pos.board[square_index(move.from_file, move.from_rank)];
    // "e2e4q" thus yields the same move as "e2e4".
    if (!last_rank || (piece & TYPE_MASK) != PAWN) {
        move.promotion = NO_PROMOTION;
    }
    // Written only on success; on every false return the caller's move is untouched.
    found = move;
    return true;
}
