// The commands a user or a script types at a UCI engine to look inside it: "go perft N",
// "d" and "eval". Their output is plain text, as such commands have it in other engines.
#pragma once

// Each legal move of the game's position with the leaf count of its tree `depth` plies deep
// from the root ("e2e4: 20" at depth 2), a blank line, then "Nodes searched: N".
void write_uci_perft(int depth);

// The board, then "Fen: ...", "Key: ..." (the position's Polyglot key, as books use it) and
// "Checkers: ..." (the squares of the pieces that give check).
void write_uci_board();

// The evaluation network's score of the game's position and the hand-written evaluation the
// limited levels play with, group of terms by group, each in pawns from White's side.
void write_uci_eval();
