// The record of the game in progress, rewritten after moves.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "core/engine_settings.h"
#include "core/names.h"

// Rewrites the record file of a game with the moves `text`, the final position `pos` and
// `settings`. The final block names `next_side` as the player to move, so that the block
// loads back with "loadgame" and the game resumes with the right side. Nothing happens when
// the file cannot be opened.
void write_game_record_file(const GameMoveText& text, const Position& pos,
                            const EngineSettings& settings, int next_side);
