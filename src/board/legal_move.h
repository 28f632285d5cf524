// Coordinate move text against the legal moves of a position: one reader for every protocol.
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <string_view>

// Whether `move` is one of the legal moves in `list` of position `pos`: the first entry with
// the same squares counts, unless `move` is a pawn's move to the first or last rank without
// a promotion piece (rook, knight, bishop or queen); the list's promotion pieces are never
// compared. Returns 1 or 0.
int is_move_in_list(const Position& pos, const MoveList& list, const Move& move);

// The legal move of `pos` that `text` names in coordinate notation ("e2e4", "e7e8q"; the
// promotion letter in either case), stored in `found`; false when no legal move fits. A
// pawn reaching the last rank needs its promotion letter; a promotion letter on a move
// that does not promote is dropped.
bool legal_move_from_text(const Position& pos, std::string_view text, Move& found);
