// Setting up a position: the FEN fields, and the checks every set-up passes (FEN text and
// board files alike). Castling and en passant fields that the board does not bear out are
// dropped; a position that cannot arise in play is reported.
#pragma once

#include "board/position.h"

#include <cstdint>
#include <string>

// Why a set-up position is refused, or OK.
enum class SetupStatus {
    OK,
    KING_COUNT,         // a side without exactly one king
    OPPONENT_IN_CHECK,  // the side not to move is in check
    PAWN_ON_EDGE_RANK,  // a pawn on the first or last rank
    CASTLING_FIELD,     // a Chess960 castling field the board does not bear out
    PLACEMENT,          // a placement field that does not name the 64 squares
};

// A few words for a refusal ("" for OK).
const char* setup_status_text(SetupStatus status);

// Writes the pieces of a placement field onto `pos` (squares named by the field are
// overwritten), with material sums, pawn counts and king squares. Never writes outside the
// 64 squares whatever the text. Returns whether the field was well formed: eight ranks of
// eight squares, nothing past them and no character above '0' but the piece letters and the
// digits 1 to 8 (characters at or below '0' are skipped).
bool parse_fen_placement(Position& pos, const char* field);

// Sets the four castling rights from a castling field.
void parse_fen_castling(Position& pos, const char* field);

// En passant file of an en-passant field: -1 for "-", else the first character's distance
// from 'a' (upper-case letters lowered first).
int8_t parse_fen_en_passant(const char* field);

// Drops what the board does not bear out: a castling right unless the king and that rook
// stand on their start squares, an en passant file unless an enemy pawn stands where a
// double step would have left it with the two squares it passed empty (and any file off
// the board). Then checks the position: exactly one king a side, the side not to move not in
// check, no pawn on the first or last rank. Returns the first fault found, or OK.
SetupStatus tidy_and_check_setup(Position& pos);

// Sets `pos` from FEN text: placement, side ("b" for Black, else White), castling and en
// passant, read from the blank-separated fields in that order; missing fields take their
// defaults (White, no castling, no en passant); the clocks are not used. Then
// tidy_and_check_setup, and the history started. A placement that does not name every square
// (short or missing ranks, runs past a rank) is PLACEMENT, so that no square of an earlier
// board survives into a set-up. `pos` is filled whatever the status, so that callers who
// want an unusual position can still have it. With `chess960`
// the castling field is read as X-FEN or Shredder-FEN (board/castling.h) and refused, not
// tidied, when the board does not bear it out.
SetupStatus setup_from_fen(const std::string& fen, Position& pos, bool chess960 = false);
