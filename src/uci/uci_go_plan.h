// How one "go" is searched: its limits mapped onto the search's regimes (depth, nodes, a
// timed search with an allotment from the clock), with the forms a GUI adds (mate, ponder,
// searchmoves) and the MultiPV option.
#pragma once

#include "core/engine_settings.h"
#include "search/engine_search.h"
#include "search/time_policy.h"
#include "uci/uci_commands.h"

struct GoPlan {
    EngineSettings settings;           // the regime, as the search reads it
    ThinkClock clock;                  // the clock the search runs under
    ThinkClock real_clock;             // "go ponder": the clock that starts at "ponderhit"
    bool wait_for_stop = false;        // infinite, a bare go, ponder: "bestmove" waits for "stop"
                                       // (or, when pondering, "ponderhit")
    bool pondering = false;            // "go ponder"
    bool timed     = false;            // a clock or move time limits the move
    int mate_moves = 0;                // "go mate N": a mate in at most N ends the search
    RootOptions root;                  // searchmoves (those legal in the game position), MultiPV
    bool searchmoves_refused = false;  // searchmoves named no legal move: all are searched
};

// The plan of `go` for the game position under the game's settings and the UCI options.
GoPlan plan_go(const UciGo& go);
