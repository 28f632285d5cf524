// The search's working state, one record for the whole process. The driver (think) resets
// what one search needs at its start; alpha-beta, the evaluation and the clock read and
// write it. Nothing outside the search layer writes it, apart from `stop_requested`.
#pragma once

#include "board/move.h"

#include <atomic>
#include <cstdint>

constexpr int MAX_PLY = 128;

// The settings that steer a search, copied from the engine settings when a search starts,
// so that the search never reads the game's own records.
struct SearchConfig {
    int32_t quiescence;  // 1: the horizon extends into captures and out of check
    int32_t level_mode;  // LEVEL_NODES arms the node budget
    int32_t node_limit;  // node budget of one iteration in nodes mode
    int32_t emotion;     // playing style of the evaluation, 0..3
};

struct SearchState {
    SearchConfig config;

    // Move ordering, kept from one search to the next.
    Move ply_best_moves[MAX_PLY + 1];  // best move per ply 1..128; shifted by two after a think

    // The iteration in progress.
    MoveList root_moves;            // scored root moves; -ILLEGAL_SCORE for those not scored
    int64_t node_count;             // nodes of the current iteration
    int32_t max_ply_reached;        // longest line of the current iteration
    int32_t endgame_kings;          // king table choice for the current search
    bool root_move_known;           // a legal root move has been searched to the end in this search
    MoveList completed_root_moves;  // root moves of this iteration searched before a budget fired

    // Budgets: -1 disarmed, 0 armed, 1 fired. An armed budget fires only once a legal root
    // move is known, so that a search cut short always has a move to play.
    int32_t time_up;
    int32_t node_limit_hit;
    int32_t time_budget;  // centiseconds after which time_up fires
    int32_t allotment;    // time allotment of the last timed think

    // Set from any thread to end the search as a fired budget would; the search reads it
    // with the clock, and whoever starts a search clears it first.
    std::atomic<bool> stop_requested;

    // The last completed iteration, and the moves tying for best in it.
    MoveList best_root_moves;
    int32_t best_score;
    MoveList candidate_moves;

    // The clock.
    uint32_t search_start_clock;  // clock reading at the last start
    int32_t time_scale;           // clock ticks to centiseconds: diff * time_scale / 1000
                                  // (the full search's limits run as much faster)

    // Most nodes of any search (each iteration of this one, the whole of the full search once
    // its first iteration is done, which then also stops after 100 ms), 0 for no bound:
    // harnesses that run many searches keep every one short with it, whatever the level and
    // the position.
    int64_t node_cap;
};

extern SearchState search_state;

// Puts the search state into its start-up values (ordering moves zeroed, budgets disarmed,
// time scale 100, the configuration of the start-up settings).
void reset_search_state();

// Whether the clock or the node budget has fired in the current search.
inline bool budget_fired() {
    return search_state.time_up == 1 || search_state.node_limit_hit == 1;
}
