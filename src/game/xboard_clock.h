// How long the engine may think under an XBoard front end: the level's own allotment, but
// counted from the front end's clock when it has sent one, or the fixed time of "st".
#pragma once

#include "board/position.h"
#include "core/engine_settings.h"
#include "game/game.h"
#include "search/think.h"

// Kept back from every move for the pipe and the front end; milliseconds.
constexpr int64_t XBOARD_OVERHEAD_MS = 50;

// The limits of a timed move search under XBoard, from `clock` and the level settings; false
// when the level's own count applies (no clock and no fixed time per move, or a level mode
// that is not timed). The allotment follows the level's rule with the front end's remaining
// time in place of the engine's own count, and never exceeds what allot_xboard_time allows,
// so that the engine cannot overstep the clock that forfeits.
bool xboard_time_limits(const Position& pos, const EngineSettings& settings, const GuiClock& clock,
                        TimeLimits& limits);
