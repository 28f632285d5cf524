// One search's working state: the stack of positions along the current line, the keys of
// the game and the line for draw detection, the principal variation, the node count and
// the limits. The iterations are run by deepening.cpp.
#pragma once

#include "board/move.h"
#include "strong/board/board.h"
#include "strong/eval/evaluation.h"
#include "strong/limits.h"
#include "strong/nnue/network.h"
#include "strong/search/move_order.h"
#include "strong/search/search_records.h"
#include "strong/tt/transposition.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace full {

using SteadyClock = std::chrono::steady_clock;

// One ply of the current line.
struct Frame {
    Board board;
    int fifty;        // reversible plies played before this position
    int static_eval;  // evaluation, or -INFINITE when in check
    FastMove killers[2] = {NO_FAST_MOVE, NO_FAST_MOVE};
    FastMove move       = NO_FAST_MOVE;  // the move that led here (none at the root, after a pass)
    bool has_excluded   = false;         // a search of the other moves, the table move left out
    FastMove excluded   = NO_FAST_MOVE;
    bool sums_ready     = false;  // whether `sums` are the network's sums of this board
    Accumulator sums;
};

class NodeSearch {
  public:
    NodeSearch(TranspositionTable& table, History& history, const EvalWeights& weights,
               const EvalStyle& style, const FullSearchLimits& limits,
               const std::atomic<bool>* stop, SteadyClock::time_point start);

    // Readies a search kept from an earlier one for a new search, as if it were made anew with
    // these (the move-ordering history stays; the evaluation weights are those it was made with).
    void begin(const EvalStyle& style, const FullSearchLimits& limits,
               const std::atomic<bool>* stop, SteadyClock::time_point start);

    // The root and the keys of the game's positions before it, oldest first.
    void set_root(const Board& root, const std::vector<uint64_t>& game_keys);

    // The root moves that search_root tries (the others are left out); empty for all. Forgets
    // the best root move found so far, so that a search cut short before any of these moves
    // is done has none to give.
    void set_root_moves(const std::vector<Move>& moves);
    // The node limit from now on (0 for none).
    void set_node_limit(int64_t nodes) { limits_.max_nodes = nodes; }
    // A second flag that ends the search when set (null for none), looked at with the first:
    // the main thread's, set once a helper has completed the deepest iteration asked for.
    void set_second_stop(const std::atomic<bool>* stop) { second_stop_ = stop; }

    // Searches the root to `depth` within (alpha, beta); the best root move found so far is
    // kept in root_best() whether or not the search completes.
    int search_root(int depth, int alpha, int beta);

    bool aborted() const { return stopped_; }
    bool has_root_best() const { return root_has_best_; }
    Move root_best() const;
    // Read by the main thread while a helper thread counts.
    int64_t nodes() const { return nodes_.load(std::memory_order_relaxed); }
    int seldepth() const { return seldepth_; }
    // The share of the latest root search's nodes that went to its best move (0 to 1).
    double root_best_share() const;
    int64_t elapsed_ms() const;
    std::vector<Move> principal_variation() const;

  private:
    int negamax(int alpha, int beta, int depth, int ply, bool allow_null);
    int quiescence(int alpha, int beta, int ply);
    bool null_move_prunes(int beta, int depth, int ply, int eval, int& score);
    bool prunes_before_moves(int beta, int depth, int ply, const TableHit& hit, bool improving,
                             bool allow_null, int& score);
    int search_moves(int alpha, int beta, int depth, int ply, const TableHit& hit, bool improving,
                     bool extend_table_move);
    // What a node's move loop has found so far.
    struct MoveLoop {
        static constexpr int QUIETS = 64;  // quiet moves remembered to punish on a cut-off
        int best_score              = -INFINITE;
        FastMove best_move          = NO_FAST_MOVE;
        int searched = 0, legal = 0, quiet_count = 0;
        int64_t nodes_before = 0;  // at the root: the node count before the current move
        FastMove quiets[QUIETS];
    };
    bool takes_best(int ply, FastMove move, int score, int& alpha, int beta, int depth,
                    MoveLoop& loop);
    int node_result(int ply, int alpha_start, int beta, int depth, const MoveLoop& loop);
    int singular_test(int beta, int depth, int ply, const TableHit& hit, bool& extend);
    // What the move loop knows about a move when it searches the child after it.
    struct MoveContext {
        int searched;  // moves searched before this one
        bool tactical;
        bool improving;
        bool pv_node;
        bool refutation;  // the table move, a killer or the counter move
    };
    int search_child(int alpha, int beta, int depth, int ply, const MoveContext& context);
    int reduction(int depth, int moves_searched, bool pv_node, bool improving,
                  bool refutation) const;
    void enter_child(int ply, FastMove move);  // NO_FAST_MOVE passes
    bool is_draw(int ply) const;
    bool root_move_allowed(FastMove move) const;
    bool count_node(int ply);
    void update_pv(int ply, FastMove move);
    void reward_quiets(int ply, FastMove best, const FastMove* tried, int tried_count, int depth);
    FastMove counter_move(int ply) const;
    int static_eval(int ply);
    int network_eval(int ply);

    TranspositionTable& table_;
    History& history_;
    const EvalTerms terms_;
    EvalStyle style_;
    FullSearchLimits limits_;
    const std::atomic<bool>* stop_;
    const std::atomic<bool>* second_stop_ = nullptr;
    SteadyClock::time_point start_;

    static constexpr std::size_t EVAL_CACHE_SIZE = 1 << 16;
    // Evaluations by position key: the same positions come back through the capture search,
    // the null move and re-searches. A slot holds the key's upper 48 bits (the lower 16 pick
    // the slot) and the score in the low 16 bits.
    std::vector<uint64_t> eval_cache_;
    PawnCache pawn_cache_;
    std::vector<Frame> frames_;
    std::vector<uint64_t> keys_;  // the game's keys, then one per ply of the line
    int game_keys_ = 0;           // index of the root's key in keys_
    FastMove pv_[MAX_PLY + 1][MAX_PLY + 1];
    int pv_length_[MAX_PLY + 1] = {};
    std::atomic<int64_t> nodes_ = 0;  // read by other threads while this one counts
    int seldepth_               = 0;
    bool stopped_               = false;
    bool root_has_best_         = false;
    FastMove root_best_         = NO_FAST_MOVE;
    int64_t root_best_nodes_    = 0;  // nodes below the best root move of the latest root search
    int64_t root_start_nodes_   = 0;  // the node count when that search began
    std::vector<FastMove> root_moves_;
};

}  // namespace full
