// Move generation: legal, pseudo-legal and capture lists with ordering keys. The squares are
// visited a1..h8 and each piece's moves come in a fixed order, with fixed points at which
// stop-at-first and the king-capture stop may end the list; the search's node counts depend on
// that order.
#include "board/move_generation.h"

#include "board/attacks.h"
#include "board/castling.h"
#include "board/move_generator.h"
#include "board/move_order_keys.h"

#include <array>
#include <bit>
#include <cstring>

using namespace square_tables;
using namespace move_order_keys;
namespace move_generation_detail {

// The pawn moves of `Side` from `from`, in a fixed order: the push, the double push, the
// captures towards the a-file then the h-file, en passant the same way, the promotions.
template <int Side> bool Generator::pawn(int from) {
    constexpr int UP         = Side == WHITE ? 8 : -8;
    constexpr int TO_A_FILE  = UP - 1;  // the capture towards the a-file
    constexpr int TO_H_FILE  = UP + 1;
    constexpr int START      = Side == WHITE ? 1 : 6;
    constexpr int EN_PASSANT = Side == WHITE ? 4 : 3;
    constexpr int LAST       = Side == WHITE ? 6 : 1;  // the rank before promotion
    constexpr uint8_t ENEMY  = Side == WHITE ? BLACK_PART : WHITE_PART;
    const int file           = from & 7;
    const int rank           = from >> 3;
    const Check check        = line_check(from);
    // Short of the rank before promotion (a set-up may even hold a pawn on the last rank).
    const bool short_of_last = Side == WHITE ? rank < LAST : rank > LAST;
    if (!captures_only && short_of_last && board[from + UP] == EMPTY) {
        add(from, from + UP, NO_PROMOTION, 0, EMPTY, check);
    }
    if (stop()) {
        return true;
    }
    if (!captures_only && rank == START && board[from + UP] == EMPTY &&
        board[from + 2 * UP] == EMPTY) {
        add(from, from + 2 * UP, NO_PROMOTION, 0, EMPTY, check);
    }
    if (short_of_last) {
        if (file > 0 && (board[from + TO_A_FILE] & COLOUR_MASK) == ENEMY) {
            add(from, from + TO_A_FILE, NO_PROMOTION,
                CAPTURE_VALUE[board[from + TO_A_FILE] & TYPE_MASK], board[from + TO_A_FILE], check);
        }
        if (file < 7 && (board[from + TO_H_FILE] & COLOUR_MASK) == ENEMY) {
            add(from, from + TO_H_FILE, NO_PROMOTION,
                CAPTURE_VALUE[board[from + TO_H_FILE] & TYPE_MASK], board[from + TO_H_FILE], check);
        }
    }
    if (stop()) {
        return true;
    }
    if (rank == EN_PASSANT) {
        // En passant empties a third square, so it always takes the full test.
        const Check ep_check = pseudo_legal ? Check::None : Check::Full;
        if (file > 0 && pos.en_passant_file == file - 1) {
            add(from, from + TO_A_FILE, NO_PROMOTION, CAPTURE_VALUE[board[from - 1] & TYPE_MASK],
                board[from - 1], ep_check);
        }
        if (file < 7 && pos.en_passant_file == file + 1) {
            add(from, from + TO_H_FILE, NO_PROMOTION, CAPTURE_VALUE[board[from + 1] & TYPE_MASK],
                board[from + 1], ep_check);
        }
    }
    if (rank == LAST) {
        if (board[from + UP] == EMPTY) {
            add_promotions(from, from + UP, EMPTY, check);
        }
        if (file > 0 && (board[from + TO_A_FILE] & COLOUR_MASK) == ENEMY) {
            add_promotions(from, from + TO_A_FILE, board[from + TO_A_FILE], check);
        }
        if (file < 7 && (board[from + TO_H_FILE] & COLOUR_MASK) == ENEMY) {
            add_promotions(from, from + TO_H_FILE, board[from + TO_H_FILE], check);
        }
    }
    return stop();
}

bool Generator::knight(int from) {
    const Check check = line_check(from);
    for (const int8_t to : KNIGHT_TARGETS[from]) {
        if (to < 0) {
            continue;
        }
        const uint8_t target = board[to];
        if (target == EMPTY) {
            if (!captures_only) {
                add(from, to, NO_PROMOTION, 0, EMPTY, check);
            }
        } else if ((target & COLOUR_MASK) == enemy) {
            add(from, to, NO_PROMOTION, CAPTURE_VALUE[target & TYPE_MASK], target, check);
        }
        if (stop()) {
            return true;
        }
    }
    return false;
}

bool Generator::slider(int from, int first_direction, int last_direction) {
    const Check check = line_check(from);
    for (int d = first_direction; d <= last_direction; ++d) {
        const int delta = DIRECTION_DELTA[d];
        int to          = from;
        for (int n = RAY_LENGTH[from][d]; n > 0; --n) {
            to += delta;
            const uint8_t target = board[to];
            if (target == EMPTY) {
                if (!captures_only) {
                    add(from, to, NO_PROMOTION, 0, EMPTY, check);
                    if (stop_at_first && list.count > 0) {
                        break;
                    }
                }
                continue;
            }
            if ((target & COLOUR_MASK) == enemy) {
                add(from, to, NO_PROMOTION, CAPTURE_VALUE[target & TYPE_MASK], target, check);
            }
            break;
        }
        if (stop()) {
            return true;
        }
    }
    return false;
}

// Castling to the right (right 1) or left (right 0) on `rank`: the flag, the empty squares
// between king and rook, the side's own rook in the corner, the square passed over not
// attacked, and outside pseudo-legal mode the landing square not attacked after the move.
bool Generator::castle(int rank, int right) {
    if (pos.castling_960) {  // any king and rook files: the castling module decides
        const bool added =
            list.count < MAX_MOVES &&
            chess960_castling(pos, right != 0, pseudo_legal != 0, list.moves[list.count]);
        list.count += added ? 1 : 0;
        return added;
    }
    const int base     = rank * 8;
    const uint8_t rook = static_cast<uint8_t>(own | ROOK);
    const uint8_t flag = side == WHITE ? (right ? pos.white_castle_right : pos.white_castle_left)
                                       : (right ? pos.black_castle_right : pos.black_castle_left);
    const int passed   = base + (right ? 5 : 3);
    const int landing  = base + (right ? 6 : 2);
    const bool clear_way =
        right ? board[base + 5] == EMPTY && board[base + 6] == EMPTY
              : board[base + 3] == EMPTY && board[base + 2] == EMPTY && board[base + 1] == EMPTY;
    if (flag != 1 || !clear_way || board[base + (right ? 7 : 0)] != rook ||
        is_square_attacked_on_board(board, passed, side)) {
        return false;
    }
    if (list.count >= MAX_MOVES) {
        return false;
    }
    Move& move     = list.moves[list.count];
    move.from_file = 4;
    move.from_rank = static_cast<int8_t>(rank);
    move.to_file   = static_cast<int8_t>(landing & 7);
    move.to_rank   = static_cast<int8_t>(rank);
    move.promotion = NO_PROMOTION;
    move.order_key = 0;
    if (pseudo_legal) {
        ++list.count;
        return true;
    }
    uint8_t scratch[64];
    std::memcpy(scratch, board, sizeof scratch);
    play_on_board(scratch, move, side, square_index(pos.white_king_file, pos.white_king_rank),
                  square_index(pos.black_king_file, pos.black_king_rank));
    if (!is_square_attacked_on_board(scratch, landing, side)) {
        ++list.count;
        return true;
    }
    return false;
}

bool Generator::king(int from) {
    const Check check = pseudo_legal ? Check::None : Check::King;
    for (const int8_t to : KING_TARGETS[from]) {
        if (to < 0) {
            continue;
        }
        const uint8_t target = board[to];
        if (target == EMPTY) {
            if (!captures_only) {
                add(from, to, NO_PROMOTION, 0, EMPTY, check);
            }
        } else if ((target & COLOUR_MASK) == enemy) {
            add(from, to, NO_PROMOTION, CAPTURE_VALUE[target & TYPE_MASK], target, check);
        }
        if (stop()) {
            return true;
        }
    }
    if (!captures_only && in_check == 0) {
        const int rank = side == WHITE ? 0 : 7;
        castle(rank, 1);
        castle(rank, 0);
        return stop();
    }
    return false;
}

// The moves of the piece on `square`; true when the generator is to stop.
inline bool generate_piece(Generator& gen, int square) {
    switch (gen.board[square] & TYPE_MASK) {
    case PAWN:
        return gen.side == WHITE ? gen.pawn<WHITE>(square) : gen.pawn<BLACK>(square);
    case KNIGHT:
        return gen.knight(square);
    case BISHOP:
        return gen.slider(square, 4, 7);
    case ROOK:
        return gen.slider(square, 0, 3);
    case QUEEN:
        return gen.slider(square, 0, 7);
    case KING:
        return gen.king(square);
    default:
        return false;
    }
}

}  // namespace move_generation_detail

using move_generation_detail::Generator;

int generate_moves(const Position& pos, MoveList& list, int in_check, int stop_at_first,
                   int captures_only, int pseudo_legal) {
    list.count = 0;
    if (pos.king_captured || pos.game_over) {
        return 0;
    }
    if (in_check == -1) {
        in_check = side_to_move_in_check(pos);
    }
    const int side        = pos.side_to_move == WHITE ? WHITE : BLACK;
    const int king_square = side == WHITE ? square_index(pos.white_king_file, pos.white_king_rank)
                                          : square_index(pos.black_king_file, pos.black_king_rank);
    Generator gen{pos,
                  list,
                  pos.board,
                  side,
                  colour_part(side),
                  static_cast<uint8_t>(colour_part(side) ^ COLOUR_MASK),
                  in_check,
                  stop_at_first,
                  captures_only,
                  pseudo_legal,
                  king_square & 63,
                  false,
                  -1,
                  0};

    // Eight squares at a time: the bytes whose colour part is the side's are found at once,
    // then visited in square order.
    constexpr uint64_t ONES    = 0x0101010101010101ULL;
    constexpr uint64_t LOW7    = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t colour_bits = static_cast<uint64_t>(COLOUR_MASK) * ONES;
    const uint64_t own_bits    = static_cast<uint64_t>(gen.own) * ONES;
    for (int base = 0; base < 64; base += 8) {
        uint64_t word;
        std::memcpy(&word, pos.board + base, sizeof word);
        const uint64_t differs = (word & colour_bits) ^ own_bits;
        uint64_t matches       = ~(((differs & LOW7) + LOW7) | differs | LOW7);
        while (matches != 0) {
            const int square = base + (std::countr_zero(matches) >> 3);
            matches &= matches - 1;
            if (generate_piece(gen, square)) {
                return in_check;
            }
        }
    }
    return in_check;
}
