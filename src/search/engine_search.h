// The search facade: the one entry point to both searches, the designed one (search/think.h)
// and the full-strength one (strong/engine.h). It owns the strong engine and its
// table, takes the position, the game's earlier keys, the settings and the limits of one
// think, and returns one result; every iteration reaches the listener as one record with the
// score in the engine's units and in centipawns or moves to mate.
#pragma once

#include "board/position.h"
#include "core/engine_settings.h"
#include "search/search_result.h"
#include "search/time_policy.h"
#include "strong/limits.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace full {
class Engine;
}  // namespace full

enum class SearchKind { DESIGNED, FULL };

// What a GUI may ask of the root (the full search only; the designed one searches every move
// on one line).
struct RootOptions {
    std::vector<Move> moves;  // the root moves to search; empty for all
    int lines = 1;            // lines per iteration (MultiPV), best first
};
constexpr int MAX_SEARCH_THREADS = 256;  // the full search's threads at most
// The deepest iteration a search is asked for: the full search's own ply limit (the designed
// search stops at MAX_DEPTH_LIMIT of its own).
constexpr int MAX_SEARCH_DEPTH = full::MAX_PLY;

// What one think may use.
struct SearchRequest {
    const Position& position;
    // Keys (search_key_of) of the game's positions before `position`, oldest first: the full
    // search counts their repetition as a draw.
    std::vector<uint64_t> earlier_keys;
    // The regime (level mode, depth and node limits, quiescence, style), and the counters a
    // think updates (engine_moves, time_used, last_depth, control_period).
    EngineSettings& settings;
    int mode = THINK_MOVE;       // THINK_MOVE, THINK_HINT or THINK_XHINT
    ThinkTime time;              // from the time policy
    IterationListener listener;  // may be empty
    RootOptions root{};
};

// The two searches with their tables. The stop flag is search_state.stop_requested for both.
class SearchEngines {
  public:
    SearchEngines();
    ~SearchEngines();
    SearchEngines(const SearchEngines&)            = delete;
    SearchEngines& operator=(const SearchEngines&) = delete;

    // Runs one think with the search `kind` (the root must have a legal move for a result
    // with a move). The control period of the settings is brought up to date first.
    SearchResult search(SearchKind kind, const SearchRequest& request);

    // Per mille of the table of search `kind` written so far (the full search: during its
    // latest search).
    int hashfull_permille(SearchKind kind) const;

    // The full search (its table, its weights for the tuning tools).
    full::Engine& full();

    // The table budget: the search in use gets all of it, the other its minimum (the designed
    // search the start-up table, the full search one megabyte) until it is selected.
    // Makes `kind` the search in use and sizes both tables for it. False when the table of
    // `kind` could not get the budget and kept the largest size it could have (the budget then).
    bool select(SearchKind kind);
    SearchKind in_use() const { return in_use_; }
    // Sets the budget to `bytes` and sizes the table in use. False when that table cannot be
    // had at that size: with KEEP_LARGEST it then has the largest size that could be had on
    // the way down (halving; memory of a size not kept is never touched) and the budget is
    // that size; with NOTHING (the designed search's "sethashtable") it is left without
    // entries for the caller to fall back. Never throws.
    enum class Shortfall { KEEP_LARGEST, NOTHING };
    bool set_table_bytes(uint64_t bytes, Shortfall shortfall = Shortfall::KEEP_LARGEST);
    // The table of the search in use at its default size (the designed search's start-up table,
    // the full search's 16 MB or the largest part of it that can be had).
    void set_default_table();
    uint64_t table_bytes() const { return table_bytes_; }
    // The bytes the table of `kind` was last given (the full search's table uses the largest
    // power of two of slots within them).
    uint64_t allocated_bytes(SearchKind kind) const;

    // Threads of the full search (1..MAX_SEARCH_THREADS; the designed search has one).
    void set_threads(int threads);
    int threads() const;

    // Empties both tables (and the full search's move-ordering history).
    void clear_tables();
    // Start-up state: the designed search in use with its start-up table, the full search's
    // table at its minimum, empty.
    void reset();

  private:
    bool size_designed(uint64_t bytes, bool keep_same_size);
    bool size_designed_largest(uint64_t bytes);
    bool size_full(uint64_t bytes);

    std::unique_ptr<full::Engine> full_;
    SearchKind in_use_    = SearchKind::DESIGNED;
    uint64_t table_bytes_ = 0;
    int full_mb_          = 0;      // the full search's table, as it was last sized
    bool full_touched_    = false;  // searched or resized since the last reset
};

extern SearchEngines search_engines;

// The key by which the full search recognises a repeated position.
uint64_t search_key_of(const Position& pos);

// The engine-unit score of a full-search score in centipawns or moves to mate.
int32_t engine_score_of(int score_cp, int mate_moves);
