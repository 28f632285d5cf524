// Engine settings and per-game counters: the block saved with every undo slot and written
// to game files.
#pragma once

#include <cstdint>

constexpr int32_t LEVEL_DEPTH          = 0;
constexpr int32_t LEVEL_TIME           = 1;
constexpr int32_t LEVEL_TIME_AND_DEPTH = 2;
constexpr int32_t LEVEL_NODES          = 3;

constexpr int32_t ENGINE_NONE     = 0;
constexpr int32_t ENGINE_UNCHOSEN = 1;
constexpr int32_t ENGINE_WHITE    = 16;
constexpr int32_t ENGINE_BLACK    = 32;

constexpr int32_t MAX_DEPTH_LIMIT = 37;

struct EngineSettings {
    int32_t engine_colour;      // 16 white, 32 black, 0 none (force), 1 not yet chosen
    int32_t level_mode;         // 0 depth, 1 time, 2 time and depth, 3 nodes
    int32_t depth_limit;        // plies, at most 37
    int32_t node_limit;         // node budget of one iteration in nodes mode
    int32_t base_time;          // centiseconds per control period
    int32_t increment;          // centiseconds added per move
    int32_t control_period;     // current control period; 0 without moves-per-control
    int32_t moves_per_control;  //
    int32_t quiescence;         // 1 on, 0 off
    int32_t engine_moves;       // moves the engine made in this game (hints count)
    int32_t time_used;          // thinking time used in this game, centiseconds
    int32_t emotion;            // 0 calm, 1 normal, 2 aggressive, 3 mixed
    int32_t use_book;           // 1 on, 0 off
    int32_t last_depth;         // depth of the last search
};
static_assert(sizeof(EngineSettings) == 56);

// The start-up values of the settings (emotion 3).
EngineSettings startup_settings();
