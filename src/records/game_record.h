// The record of the game in progress, rewritten after moves.
#pragma once

constexpr const char* GAME_RECORD_FILE = "quodrellastgame.pgn";

void write_game_record();
