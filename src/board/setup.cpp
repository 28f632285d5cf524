// Setting up a position: the FEN fields read into a position, and the checks of a set-up.
#include "board/setup.h"

#include "board/attacks.h"
#include "board/castling.h"
#include "board/history.h"

#include <cassert>
#include <sstream>

bool parse_fen_placement(Position& pos, const char* field) {
    // place_piece only adds to these counts, so they must start at zero or the pieces of the
    // earlier position would be counted too.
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
    // The field lists the eighth rank first, so reading starts at rank index 7 and each '/' steps
    // down.
    int rank       = 7;
    bool malformed = false;
    for (const char* c = field; *c != '\0'; ++c) {
        const char ch = *c;
        if (ch == '/') {
            // A rank must be exactly full when its separator comes: "ppp/" arrives here with file
            // 3 and marks the field. The rank stops falling at -1, where the bounds tests below
            // drop whatever follows.
            malformed = malformed || file != 8;
            file      = 0;
            if (rank >= 0) {
                --rank;
            }
            continue;
        }
        if (const int code = piece_code_of_letter(ch); code >= 0) {
            if (file <= 7 && rank >= 0) {
                place_piece(pos, square_index(file, rank), static_cast<uint8_t>(code));
                ++file;
            } else {
                malformed = true;
            }
            continue;
        }
        if (ch >= '1' && ch <= '8') {
            // Squares are cleared one by one, so a run that is too long still clears those on the
            // board: '3' at file 6 empties two squares and the third marks the field.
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
    // Seven separators bring the rank from 7 to 0, and the last rank has none after it, so its
    // width is tested here. An empty or null field ends at rank 7, file 0 and is refused with the
    // board unchanged.
    const bool well_formed = !malformed && rank == 0 && file == 8;
    if (!well_formed) {
        // Squares the field did not name keep their pieces: count what stands on the board.
        recount_from_board(pos);
    }
    assert(position_is_consistent(pos));
    return well_formed;
}

// All rights are cleared first, so null, an empty field or "-" leaves none. Letters other than
// KQkq are passed over; rights are not compared with the board until tidy_castling.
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

// Only the file is kept and the rank is not looked at: "e3" gives 4. Letters from 'i' to 'z' give
// 8 to 25, which tidy_en_passant turns into -1.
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

namespace {

int count_pieces(const Position& pos, uint8_t code) {
    int count = 0;
    for (const uint8_t square : pos.board) {
        count += square == code ? 1 : 0;
    }
    return count;
}

// Returns the lowest matching square, or -1 when there is none; tidy_and_check_setup calls it only
// after establishing that each king stands exactly once.
int square_of(const Position& pos, uint8_t code) {
    for (int square = 0; square < 64; ++square) {
        if (pos.board[square] == code) {
            return square;
        }
    }
    return -1;
}

// Rights are only taken away here, never granted. The indices are file + 8 * rank, so 60 is 4 +
// 56, the black king's e8, with the rooks' corners at 56 and 63. The layout tested is that of
// ordinary chess.
void tidy_castling(Position& pos) {
    const uint8_t* b = pos.board;
    if (b[4] != WHITE_KING || b[7] != WHITE_ROOK) {
        pos.white_castle_right = 0;
    }
    if (b[4] != WHITE_KING || b[0] != WHITE_ROOK) {
        pos.white_castle_left = 0;
    }
    if (b[60] != BLACK_KING || b[63] != BLACK_ROOK) {
        pos.black_castle_right = 0;
    }
    if (b[60] != BLACK_KING || b[56] != BLACK_ROOK) {
        pos.black_castle_left = 0;
    }
}

// The pawn that has just made a double step stands on its fourth rank (the fifth for the
// side to move when White moves), and the two squares it passed are empty.
void tidy_en_passant(Position& pos) {
    const int file = pos.en_passant_file;
    // This must come before any square_index call, since a file outside 0..7 would address a wrong
    // square or leave the board.
    if (file < 0 || file > 7) {
        pos.en_passant_file = -1;
        return;
    }
    const bool white_to_move = pos.side_to_move == WHITE;
    const uint8_t pawn       = white_to_move ? BLACK_PAWN : WHITE_PAWN;
    const int stands         = white_to_move ? 4 : 3;
    const int passed         = white_to_move ? 5 : 2;
    const int started        = white_to_move ? 6 : 1;
    // With White to move and file 4, a black pawn must stand on index 36 while 44 and 52 are
    // empty. Whether a white pawn could actually capture it is not considered.
    if (pos.board[square_index(file, stands)] != pawn ||
        pos.board[square_index(file, passed)] != EMPTY ||
        pos.board[square_index(file, started)] != EMPTY) {
        pos.en_passant_file = -1;
    }
}

}  // namespace

const char* setup_status_text(SetupStatus status) {
    switch (status) {
    case SetupStatus::KING_COUNT:
        return "each side needs exactly one king";
    case SetupStatus::OPPONENT_IN_CHECK:
        return "the side not to move is in check";
    case SetupStatus::PAWN_ON_EDGE_RANK:
        return "a pawn stands on the first or last rank";
    case SetupStatus::CASTLING_FIELD:
        return "castling rights the board does not bear out";
    case SetupStatus::PLACEMENT:
        return "the placement needs eight ranks of eight squares";
    default:
        return "";
    }
}

// Castling rights and an en passant file that do not match the board are dropped silently; the
// other conditions are reported, the first failure winning. The position is altered even when the
// result is not OK.
SetupStatus tidy_and_check_setup(Position& pos) {
    tidy_castling(pos);
    tidy_en_passant(pos);
    // This comes before the attack test, which needs a real king square.
    if (count_pieces(pos, WHITE_KING) != 1 || count_pieces(pos, BLACK_KING) != 1) {
        return SetupStatus::KING_COUNT;
    }
    for (int file = 0; file < 8; ++file) {
        for (const int rank : {0, 7}) {
            if ((pos.board[square_index(file, rank)] & TYPE_MASK) == PAWN &&
                (pos.board[square_index(file, rank)] & COLOUR_MASK) != 0) {
                return SetupStatus::PAWN_ON_EDGE_RANK;
            }
        }
    }
    const bool white_to_move = pos.side_to_move == WHITE;
    // The king examined belongs to the side that has just moved, since the side to move could
    // otherwise capture it. The colour passed to the attack test is that king's own.
    const int king           = square_of(pos, white_to_move ? BLACK_KING : WHITE_KING);
    if (is_square_attacked_on_board(pos.board, king, white_to_move ? BLACK : WHITE)) {
        return SetupStatus::OPPONENT_IN_CHECK;
    }
    return SetupStatus::OK;
}

// Only the first four fields are read, and missing ones stay empty: any side but "b" means White.
// `pos` is filled in whatever status is returned.
SetupStatus setup_from_fen(const std::string& fen, Position& pos, bool chess960) {
    std::istringstream in(fen);
    std::string placement, side, castling, en_passant;
    in >> placement >> side >> castling >> en_passant;
    // The parser overwrites only the squares it names, so after a short placement the remaining
    // squares hold the initial position's pieces.
    set_initial_position(pos);
    const bool placed = parse_fen_placement(pos, placement.c_str());
    pos.side_to_move  = side == "b" ? BLACK : WHITE;
    parse_fen_castling(pos, castling.c_str());
    pos.en_passant_file = en_passant.empty() ? -1 : parse_fen_en_passant(en_passant.c_str());
    SetupStatus status  = tidy_and_check_setup(pos);
    // A malformed placement outranks whatever the checks found, because they judged a board partly
    // left from the initial position.
    if (!placed) {
        status = SetupStatus::PLACEMENT;
    }
    if (chess960) {
        CastlingSetup setup;
        if (!read_castling_field(pos.board, castling.empty() ? "-" : castling, setup)) {
            // A refused field is replaced by an empty setup, and it is reported only when nothing
            // earlier went wrong.
            setup = CastlingSetup{};
            if (status == SetupStatus::OK) {
                status = SetupStatus::CASTLING_FIELD;
            }
        }
        // This has to follow tidy_and_check_setup, whose castling test accepts only kings on the
        // e-file and rooks in the corners and would strip rights from other Chess960 layouts.
        apply_castling_setup(pos, setup);
    }
    // A history entry records the board, castling rights and en passant file, so the history is
    // started once these have their final values.
    start_history(pos);
    return status;
}
