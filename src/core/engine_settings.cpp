// Start-up values of the engine settings.
#include "core/engine_settings.h"

EngineSettings startup_settings() {
    EngineSettings s{};
    s.engine_colour     = ENGINE_UNCHOSEN;
    s.level_mode        = LEVEL_TIME;
    s.depth_limit       = 4;
    s.node_limit        = 12000;
    // This is 300 seconds, or five minutes. With both control fields at 0 no moves-per-control
    // count applies until a "level" command with a positive move count sets one.
    s.base_time         = 30000;
    s.increment         = 0;
    s.control_period    = 0;
    s.moves_per_control = 0;
    s.quiescence        = 0;
    s.engine_moves      = 0;
    s.time_used         = 0;
    s.emotion           = 3;
    s.use_book          = 0;
    s.last_depth        = 0;
    return s;
}
