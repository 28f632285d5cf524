// The strong engine: a search set up on the engine's table, history and threads, the helpers
// started after the first iteration and stopped on every way out.
#include "strong/engine.h"

#include "strong/board/board_link.h"
#include "strong/nnue/network.h"
#include "strong/search/deepening.h"
#include "strong/search/node_search.h"

#include <algorithm>
#include <memory>

namespace full {

namespace {

// Stops the helpers when a search leaves, whichever way it leaves.
struct HelperStop {
    Helpers& helpers;
    ~HelperStop() { helpers.stop(); }
};

}  // namespace

Engine::Engine(int table_mb) : table_(table_mb) {}

Engine::~Engine() = default;

uint64_t Engine::key_of(const Position& pos) {
    return position_key_of(pos);
}

int Engine::resize_mb(int megabytes) {
    return table_.resize_mb(megabytes, &pool_);
}

void Engine::clear() {
    // The table, the engine's own history and the helpers' histories are cleared together, so that
    // none keeps what the others have dropped.
    table_.clear(&pool_);
    history_.clear();
    helpers_.clear_histories();
}

int Engine::set_threads(int threads) {
    // The calling thread counts as one, so 8 threads mean 7 in the pool, and a request of 0 or
    // less runs without helpers. The count kept and returned follows what the pool reports: if it
    // has 5, the result is 6.
    const int wanted = std::clamp(threads, 1, MAX_THREADS);
    helpers_.keep(wanted - 1);
    threads_ = pool_.resize(wanted - 1) + 1;
    return threads_;
}

void Engine::set_weights(const EvalWeights& weights) {
    weights_        = weights;
    // From here on search leaves the network off, so that these weights decide the evaluation.
    custom_weights_ = true;
    ++weights_version_;  // the helpers build their evaluation terms again
}

FullSearchResult Engine::search(const Position& root,
                                const std::vector<uint64_t>& earlier_game_keys,
                                const FullSearchLimits& limits, int style,
                                const std::atomic<bool>* stop,
                                const std::function<void(const FullIteration&)>& on_iteration) {
    // Taken before any set-up, so that the time spent on it counts as part of the search.
    const auto start = SteadyClock::now();
    Board board;
    // The search needs a board that accepts the position; one it refuses is answered by the
    // fallback instead.
    if (!board.set_position(root)) {
        return fallback_result(root, limits.root_moves);
    }
    const std::vector<Move> moves   = legal_moves_of(board);
    const std::vector<Move> allowed = root_moves_within(moves, limits.root_moves);
    FullSearchResult result;
    if (moves.empty()) {
        return result;
    }
    result.has_move = true;
    // A legal move is in place before the search begins, so a stop before any result still leaves
    // one to play. If the root restriction leaves nothing, it is the first legal move.
    result.best     = allowed.empty() ? moves.front() : allowed.front();
    table_.new_search();
    EvalStyle style_weights = full::style_weights(style, root.side_to_move & 1);
    style_weights.network   = limits.network && !custom_weights_ && network_ready();
    auto search = std::make_unique<NodeSearch>(table_, history_, weights_, style_weights, limits,
                                               stop, start);
    search->set_root(board, earlier_game_keys);
    search->set_node_limit(0);  // the first iteration always completes
    if (limits.lines <= 1) {
        search->set_second_stop(helpers_.reached());  // a helper's iteration has one line only
    }
    // A depth of 0 or less means no limit of the caller's own, and anything above MAX_PLY is cut
    // to it.
    const int max_depth = limits.max_depth > 0 ? std::min(limits.max_depth, MAX_PLY) : MAX_PLY;
    const HelperTask task{
        table_, weights_,           weights_version_, style_weights, board,  earlier_game_keys,
        start,  search_with_window, iteration_record, max_depth,     allowed};
    bool helped = false;  // whether the helpers ran in this search
    // Declared after the task, the board and the search, and so destroyed before them: the helpers
    // are stopped while what they were given still exists.
    const HelperStop stop_helpers{helpers_};
    const Deepening run{limits,
                        stop,
                        on_iteration,
                        [this, &task, &helped] {
                            if (pool_.size() > 0) {
                                helpers_.start(task);
                                helped = true;
                            }
                        },
                        [this] { return helpers_.nodes(); },
                        [this, &helped](FullIteration& deepest) {
                            // The helpers are stopped before their deepest iteration is read. If
                            // none ran in this search, an empty iteration is handed back, because
                            // the helpers object outlives a search and its record would not belong
                            // to this one.
                            const int64_t nodes = helpers_.stop();
                            deepest             = helped ? helpers_.deepest() : FullIteration{};
                            return nodes;
                        }};
    deepen(*search, RootSet{moves, allowed}, run, result);
    return result;
}

}  // namespace full
