// The node search's root: the position and the game's keys it starts from, the root moves it
// may search, and what it reports (the best move, its line, the time taken).
#include "strong/board/board_link.h"
#include "strong/search/node_search.h"

#include <algorithm>

namespace full {

void NodeSearch::begin(const EvalStyle& style, const FullSearchLimits& limits,
                       const std::atomic<bool>* stop, SteadyClock::time_point start) {
    style_  = style;
    limits_ = limits;
    stop_   = stop;
    start_  = start;
    std::fill(eval_cache_.begin(), eval_cache_.end(), 0);  // the style may have changed
    for (Frame& f : frames_) {
        f.killers[0] = f.killers[1] = NO_FAST_MOVE;
        f.has_excluded              = false;
    }
    nodes_.store(0, std::memory_order_relaxed);
    seldepth_         = 0;
    stopped_          = false;
    root_has_best_    = false;
    root_best_        = NO_FAST_MOVE;
    root_best_nodes_  = 0;
    root_start_nodes_ = 0;
    root_moves_.clear();
}

void NodeSearch::set_root(const Board& root, const std::vector<uint64_t>& game_keys) {
    Frame& f     = frames_[0];
    f.board      = root;
    f.fifty      = std::clamp(root.fifty(), 0, 100);
    f.move       = NO_FAST_MOVE;
    f.sums_ready = false;
    keys_        = game_keys;
    game_keys_   = static_cast<int>(keys_.size());
    keys_.resize(keys_.size() + MAX_PLY + 2);
    keys_[game_keys_] = root.key();
}

double NodeSearch::root_best_share() const {
    const int64_t searched = nodes() - root_start_nodes_;
    return searched > 0 ? static_cast<double>(root_best_nodes_) / static_cast<double>(searched)
                        : 0.0;
}

Move NodeSearch::root_best() const {
    return move_of(root_best_);
}

int64_t NodeSearch::elapsed_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start_)
        .count();
}

std::vector<Move> NodeSearch::principal_variation() const {
    std::vector<Move> line;
    for (int i = 0; i < pv_length_[0]; ++i) {
        line.push_back(move_of(pv_[0][i]));
    }
    return line;
}

void NodeSearch::set_root_moves(const std::vector<Move>& moves) {
    root_has_best_ = false;  // found among other moves: not an answer for these
    root_moves_.clear();
    for (const Move& move : moves) {
        root_moves_.push_back(fast_move_of(move));
    }
}

bool NodeSearch::root_move_allowed(FastMove move) const {
    return root_moves_.empty() ||
           std::find(root_moves_.begin(), root_moves_.end(), move) != root_moves_.end();
}

}  // namespace full
