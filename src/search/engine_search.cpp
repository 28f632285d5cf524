// The search facade: the designed search through think, or the full search with the think's
// limits mapped onto its own, its iterations converted to the engine's record, and the
// settings counters kept as think keeps them.
#include "search/engine_search.h"

#include "core/int_range.h"
#include "search/evaluation.h"
#include "search/hash_table.h"
#include "search/limited_root.h"
#include "search/search_state.h"
#include "search/think.h"
#include "strong/engine.h"

#include <algorithm>
#include <chrono>

SearchEngines search_engines;

namespace {

constexpr int FULL_TABLE_MB             = 16;  // the full search's default table
constexpr int FULL_MINIMUM_MB           = 1;
constexpr int FULL_LARGEST_MB           = 32768;
constexpr uint64_t BYTES_PER_MB         = uint64_t{1} << 20;
constexpr uint64_t DESIGNED_START_BYTES = uint64_t{DEFAULT_HASH_ENTRIES} * sizeof(Move);
constexpr int32_t MAX_CP           = 10000;  // keeps every converted score below the mate window
constexpr int HASHFULL_SAMPLE      = 1000;
constexpr int64_t CAPPED_SEARCH_MS = 100;  // see bounded_limits

// The full search's limits for one think: its depth or node limit from the regime, else the
// time policy's soft and hard limits (none for a think without end). Without a depth limit
// it deepens up to its own ply limit.
FullSearchLimits full_limits(const SearchRequest& request) {
    const EngineSettings& settings = request.settings;
    FullSearchLimits limits;
    const int depth = std::clamp<int>(settings.depth_limit, 1, MAX_SEARCH_DEPTH);
    const int mode  = request.mode;
    if (mode == THINK_XHINT || (mode == THINK_MOVE && settings.level_mode == LEVEL_DEPTH)) {
        limits.max_depth = depth;
        return limits;
    }
    if (mode == THINK_MOVE && settings.level_mode == LEVEL_NODES) {
        limits.max_nodes = std::max<int64_t>(settings.node_limit, 1);
        return limits;
    }
    limits.soft_ms = request.time.soft_ms;
    limits.hard_ms = request.time.hard_ms;
    if (mode == THINK_MOVE && settings.level_mode == LEVEL_TIME_AND_DEPTH) {
        limits.max_depth = depth;
    }
    if (request.time.endless) {
        limits.soft_ms = 0;  // analysis: even a single legal move is searched in depth
        limits.hard_ms = 0;
    }
    return limits;
}

// A clock running faster than the real one (time_scale above 100) makes the full search's
// limits as much shorter, at least a millisecond; the node cap bounds every full search (and
// its first iteration, which no node limit cuts short, ends within CAPPED_SEARCH_MS).
FullSearchLimits bounded_limits(FullSearchLimits limits) {
    const int64_t scale = search_state.time_scale;
    if (scale > 100) {
        for (int64_t* ms : {&limits.soft_ms, &limits.hard_ms}) {
            *ms = *ms > 0 ? std::max<int64_t>(1, *ms * 100 / scale) : 0;
        }
    }
    const int64_t cap = search_state.node_cap;
    if (cap > 0) {
        limits.max_nodes = limits.max_nodes > 0 ? std::min(limits.max_nodes, cap) : cap;
        limits.hard_ms =
            limits.hard_ms > 0 ? std::min(limits.hard_ms, CAPPED_SEARCH_MS) : CAPPED_SEARCH_MS;
    }
    return limits;
}

IterationInfo iteration_of(const FullIteration& it, const ThinkTime& time) {
    IterationInfo info{};
    info.depth      = it.depth;
    info.seldepth   = std::max(it.seldepth, it.depth);
    info.score      = engine_score_of(it.score_cp, it.mate_moves);
    info.mate_plies = mate_plies_of(info.score);
    info.score_cp   = it.score_cp;
    info.mate_moves = it.mate_moves;
    info.nodes      = it.nodes;
    info.elapsed    = clamp_to_int32(it.elapsed_ms / 10);
    info.time_left  = time.timed ? clamp_to_int32(int64_t{time.allotment} - info.elapsed) : 0;
    info.pv         = it.pv;
    info.line       = it.line;
    return info;
}

// Whether the search deepens under a budget (the designed search then keeps its last depth).
bool limits_deepen(const EngineSettings& settings, int mode) {
    return mode == THINK_HINT || (mode == THINK_MOVE && settings.level_mode != LEVEL_DEPTH);
}

SearchResult result_of(const FullSearchResult& found, const ThinkTime& time, int64_t elapsed_ms) {
    const IterationInfo last = iteration_of(found.last, time);
    SearchResult result{};
    result.has_move = found.has_move;
    if (found.has_move) {
        result.candidates.moves[0] = found.best;
        result.candidates.count    = 1;
    }
    result.score      = last.score;
    result.mate_plies = last.mate_plies;
    result.depth      = last.depth;
    result.seldepth   = last.seldepth;
    result.nodes      = found.last.nodes;
    result.time       = clamp_to_int32(elapsed_ms / 10);
    result.time_left  = time.timed ? clamp_to_int32(int64_t{time.allotment} - result.time) : 0;
    result.time_cut   = search_state.stop_requested.load();
    return result;
}

}  // namespace

SearchEngines::SearchEngines()
    : full_(std::make_unique<full::Engine>(FULL_MINIMUM_MB)), table_bytes_(DESIGNED_START_BYTES),
      full_mb_(FULL_MINIMUM_MB) {}

SearchEngines::~SearchEngines() = default;

SearchResult SearchEngines::search(SearchKind kind, const SearchRequest& request) {
    EngineSettings& settings = request.settings;
    const bool limited       = strength_limit.enabled() && request.mode == THINK_MOVE;
    if (kind == SearchKind::DESIGNED && !limited) {
        return think(request.position, settings, request.mode, request.listener, &request.time);
    }
    update_control_period(settings);
    const auto start       = std::chrono::steady_clock::now();
    int64_t nodes_reported = 0;
    LimitedRoot limited_root(strength_limit.plan(), request.root.lines);
    const auto report = [&](const FullIteration& it) {
        if (limited && !limited_root.keep(it)) {
            return;  // a line searched only to pick from
        }
        IterationInfo info = iteration_of(it, request.time);
        info.nodes         = it.nodes - nodes_reported;  // listeners add the iterations up
        nodes_reported     = it.nodes;
        if (request.listener) {
            request.listener(info);
        }
    };
    full_touched_           = true;
    FullSearchLimits limits = full_limits(request);
    limits.root_moves       = request.root.moves;
    limits.lines            = request.root.lines;
    if (limited) {
        limits = limited_root.narrow(limits);
    }
    limits                 = bounded_limits(limits);
    FullSearchResult found = full_->search(request.position, request.earlier_keys, limits,
                                           settings.emotion, &search_state.stop_requested, report);
    if (limited) {
        found = limited_root.pick(found, strength_limit.random());
    }
    const auto elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
    const SearchResult result = result_of(found, request.time, elapsed_ms);
    settings.engine_moves += 1;  // hints count, as with the designed search
    if (request.time.timed) {
        settings.time_used = clamp_to_int32(int64_t{settings.time_used} + result.time);
    }
    if (limits_deepen(settings, request.mode)) {
        settings.last_depth = std::max(1, result.depth);
    }
    return result;
}

int SearchEngines::hashfull_permille(SearchKind kind) const {
    if (kind == SearchKind::FULL) {
        return full_->hashfull_permille();
    }
    if (hash_table.entries == nullptr || hash_table.entry_count == 0) {
        return 0;
    }
    const uint32_t sample = std::min<uint32_t>(hash_table.entry_count, HASHFULL_SAMPLE);
    int used              = 0;
    for (uint32_t i = 0; i < sample; ++i) {
        used += hash_table.entries[i].from_file >= 0 ? 1 : 0;
    }
    return static_cast<int>(int64_t{used} * 1000 / sample);
}

full::Engine& SearchEngines::full() {
    full_touched_ = true;  // whoever takes it may search or change it
    return *full_;
}

bool SearchEngines::size_designed(uint64_t bytes, bool keep_same_size) {
    const uint64_t entries = std::min<uint64_t>(bytes / sizeof(Move), UINT32_MAX);
    if (keep_same_size && hash_table.entry_count == entries &&
        (entries == 0 || hash_table.entries != nullptr)) {
        return true;  // the table stays as it is, with what it holds
    }
    release_hash_table(hash_table);
    return allocate_hash_table(hash_table, static_cast<uint32_t>(entries)) == 0;
}

// The designed table at `bytes`, or else at the largest of the halved sizes that can be had:
// a block that cannot be had is never touched, and the one obtained is kept.
bool SearchEngines::size_designed_largest(uint64_t bytes) {
    if (size_designed(bytes, false)) {
        return true;
    }
    for (uint64_t smaller = bytes / 2; smaller >= sizeof(Move); smaller /= 2) {
        if (size_designed(smaller, false)) {
            break;
        }
    }
    return false;
}

bool SearchEngines::size_full(uint64_t bytes) {
    // To the nearest megabyte: "sethashtable" and "memory" sizes are whole 12-byte entries,
    // a few bytes short of the megabytes they name.
    const uint64_t nearest = (bytes + BYTES_PER_MB / 2) / BYTES_PER_MB;
    const auto megabytes =
        static_cast<int>(std::clamp<uint64_t>(nearest, FULL_MINIMUM_MB, FULL_LARGEST_MB));
    full_touched_ = full_touched_ || megabytes != FULL_MINIMUM_MB;
    full_mb_      = full_->resize_mb(megabytes);
    return full_mb_ == megabytes;
}

uint64_t SearchEngines::allocated_bytes(SearchKind kind) const {
    if (kind == SearchKind::FULL) {
        return static_cast<uint64_t>(full_mb_) * BYTES_PER_MB;
    }
    return hash_table.entries == nullptr ? 0 : uint64_t{hash_table.entry_count} * sizeof(Move);
}

bool SearchEngines::select(SearchKind kind) {
    in_use_ = kind;
    // The table going out of use shrinks first, so that both are never large at once.
    if (kind == SearchKind::FULL) {
        size_designed(DESIGNED_START_BYTES, true);
    } else {
        size_full(FULL_MINIMUM_MB * BYTES_PER_MB);
    }
    if (kind == SearchKind::FULL ? size_full(table_bytes_) : size_designed(table_bytes_, true)) {
        return true;
    }
    if (kind == SearchKind::DESIGNED) {
        size_designed_largest(table_bytes_ / 2);
    }
    table_bytes_ = allocated_bytes(kind);  // what could be had becomes the budget
    return false;
}

bool SearchEngines::set_table_bytes(uint64_t bytes, Shortfall shortfall) {
    table_bytes_ = bytes;
    bool sized   = false;
    if (in_use_ == SearchKind::FULL) {
        sized = size_full(bytes);  // halves by itself until a table can be had, and keeps it
    } else {
        sized = shortfall == Shortfall::NOTHING ? size_designed(bytes, false)
                                                : size_designed_largest(bytes);
    }
    if (!sized && shortfall == Shortfall::KEEP_LARGEST) {
        table_bytes_ = allocated_bytes(in_use_);
    }
    return sized;
}

void SearchEngines::set_default_table() {
    if (in_use_ == SearchKind::FULL) {
        full_touched_ = true;
        full_mb_      = full_->resize_mb(FULL_TABLE_MB);
        table_bytes_  = static_cast<uint64_t>(full_mb_) * BYTES_PER_MB;
        return;
    }
    table_bytes_ = DESIGNED_START_BYTES;
    release_hash_table(hash_table);
    allocate_hash_table(hash_table, DEFAULT_HASH_ENTRIES);
}

void SearchEngines::set_threads(int threads) {
    full_->set_threads(threads);
}

int SearchEngines::threads() const {
    return full_->threads();
}

void SearchEngines::clear_tables() {
    allocate_hash_table(hash_table, hash_table.entry_count);
    full_->clear();
}

void SearchEngines::reset() {
    in_use_      = SearchKind::DESIGNED;
    table_bytes_ = DESIGNED_START_BYTES;
    // Tables already at their start-up sizes are emptied in place, not allocated again.
    allocate_hash_table(hash_table, DEFAULT_HASH_ENTRIES);
    // An untouched full search is already in its start-up state: resets between the designed
    // search's bench positions cost nothing.
    if (full_touched_) {
        if (full_mb_ != FULL_MINIMUM_MB) {
            full_mb_ = full_->resize_mb(FULL_MINIMUM_MB);
        }
        full_->clear();
        full_touched_ = false;
    }
    full_->set_threads(1);
    strength_limit.reset();
}

uint64_t search_key_of(const Position& pos) {
    return full::Engine::key_of(pos);
}

int32_t engine_score_of(int score_cp, int mate_moves) {
    if (mate_moves > 0) {
        return MATE_SCORE - (2 * mate_moves - 1) - 1;
    }
    if (mate_moves < 0) {
        return -(MATE_SCORE - 2 * -mate_moves - 1);
    }
    const int64_t cp = std::clamp<int64_t>(score_cp, -MAX_CP, MAX_CP);
    return static_cast<int32_t>(cp * SCORE_UNITS_PER_PAWN / 100);
}
