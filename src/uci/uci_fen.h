// The FEN text of "position fen", checked word by word before the game is set up from it:
// the board's set-up reader is forgiving (it fills in and drops what it cannot use), but a
// GUI that sends a malformed position must hear so rather than get a move for another one.
#pragma once

#include <string>
#include <string_view>

// Why `fen` (six blank-separated fields) is malformed, or "" when it is well formed: a
// placement of eight ranks of eight squares in the letters pnbrqkPNBRQK and the digits 1 to 8,
// side "w" or "b", castling "-" or distinct letters of KQkq each with its king and rook on
// their start squares, en passant "-" or a square on the third or sixth rank behind a pawn of
// the side that just moved (the square and the one the pawn left empty), and two counters of
// decimal digits. With `chess960` the castling field is "-" or up to four letters of KQkq,
// A-H and a-h; whether the board bears them out is the set-up's to check.
std::string malformed_fen_reason(std::string_view fen, bool chess960 = false);

// The half-move clock of a well-formed `fen`, at most 100.
int fen_halfmove_clock(std::string_view fen);
