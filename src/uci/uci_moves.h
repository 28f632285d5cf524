// Moves as UCI text. In Chess960 mode (the UCI_Chess960 option) castling is written and read
// as the king taking its own rook ("e1h1", "b1a1"); otherwise as the engine writes every
// move, ordinary castling as the king's two-file step ("e1g1").
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <string>
#include <string_view>
#include <vector>

// The text of `move`, a legal move of `pos`, under the current mode.
std::string uci_move_text(const Position& pos, const Move& move);

// The texts of a line of moves played one after the other from `pos`.
std::vector<std::string> uci_line_texts(const Position& pos, const std::vector<Move>& line);

// The legal move of `pos` that `text` names under the current mode; false when none.
bool uci_move_from_text(const Position& pos, std::string_view text, Move& move);
