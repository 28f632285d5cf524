// The commands that run the game, for a person at the console and for XBoard front ends.
// Each handler reads and logs its arguments from the command's stream and returns 1 when
// the word counts as handled, 0 for "Unknown command".
#pragma once

#include <cstdio>

int new_command(std::FILE* stream);
int force_command(std::FILE* stream);
int reverse_command(std::FILE* stream);
int display_command(std::FILE* stream);
// "go": the engine leaves force mode and moves for the side to move.
int go_command(std::FILE* stream);
// "move" and "quit" are handled by the command loop; their words only count as commands.
int move_command(std::FILE* stream);
int quit_command(std::FILE* stream);
// "hint" and "xhint": the book's moves or the search's best moves, on a "Hint" line.
int hint_command(std::FILE* stream);
int xhint_command(std::FILE* stream);
// "undo" (or "takeback") takes back one ply, "remove" two. The undo limit ends the session
// under XBoard, which has no other way to learn that the game can go back no further.
int undo_command(std::FILE* stream);
int remove_command(std::FILE* stream);
int setboard_handler(std::FILE* stream);

// The opponent's move in coordinate form: tested against the legal moves, played, recorded
// and shown, then answered by the engine unless it ended the game or force mode is on.
// The word is lower-cased in place.
void enter_move(char* word);
// A move in standard algebraic notation: played exactly as its coordinate form would be.
void enter_san_move(const char* word);
