// The record of the game in progress, rewritten after moves.
#pragma once

constexpr const char* GAME_RECORD_FILE = "quodrellastgame.pgn";

// Rewrites the record right after a move has been made on the game position and before the
// side to move is switched (the callers' order): the final block names the other side as
// the player to move, so that the block loads back with "loadgame" and the game resumes
// with the right side. Nothing happens when the file cannot be opened.
void write_game_record();

// The same with the player of the final block given: use it where no move has just been
// made (after an illegal move word the side to move is still `side_to_move`).
void write_game_record_for(int next_side);
