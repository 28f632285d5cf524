// What the session shows: the board picture and the result announcements, each printed
// only where the protocol mode wants it (game/game.h).
#pragma once

// Draws the game position at the console unless the game is over; always flushes.
void show_board();

// Prints `text` and a newline and flushes (nothing in UCI mode).
void print_line(const char* text);

// After a move on the game (side already switched): returns 1 when the side to move has a
// legal move; otherwise announces the draw, mate or stalemate and returns 0.
int test_game_end();

// Prints the announcement for the raised draw flags of the game position.
void announce_draw();

// Prints the mate or stalemate announcement for the side to move of the game position;
// silent while `game_over` is set.
void announce_mate_or_stalemate();

// Rewrites the game record right after a move has been made on the game position and before
// the side to move is switched: the final block names the other side as the player to move.
void write_game_record();

// The same with the player of the final block given: use it where no move has just been
// made (after an illegal move word the side to move is still `side_to_move`).
void write_game_record_for(int next_side);
