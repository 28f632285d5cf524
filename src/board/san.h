// Standard algebraic notation (Nf3, exd5, O-O, e8=Q, Nbd7, Qh4xe1) read into one of the legal
// moves of a position.
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <string_view>

enum class SanResult { OK, ILLEGAL, AMBIGUOUS };

// Finds the legal move of `pos` (side to move) that `text` names. Accepts castling as O-O,
// O-O-O or with zeros, an optional capture mark ('x', ':' or '-'), disambiguation by file,
// rank or both, promotions as "=Q" or "Q" (either case), and trailing '+', '#', '!' and '?'.
// A pawn without a file before its target square moves straight ahead, and a pawn reaching
// the last rank needs its promotion piece. Returns OK and sets `move` to the entry of the
// legal list; AMBIGUOUS when more than one legal move fits; ILLEGAL when none does or the text
// is not of this form. `move` is untouched unless OK. Reads only the characters of `text`.
SanResult san_to_move(const Position& pos, std::string_view text, Move& move);

// Whether `text` has the form san_to_move reads (castling, or a piece letter, origin, capture
// mark, target square and promotion, with annotations), whatever the position: such a word is
// meant as a move, and is refused as an illegal one when no legal move fits.
bool is_san_word(std::string_view text);
