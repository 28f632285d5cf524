// Negamax alpha-beta search by copy and make: every move is tried on a copy of the
// position, illegal moves are found one ply later by the capture of a king, and the horizon
// either evaluates or, with quiescence on, extends into captures and out of check.
#include "search/alpha_beta.h"

#include "board/attacks.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "core/engine_settings.h"
#include "core/prefetch.h"
#include "search/evaluation.h"
#include "search/hash_table.h"
#include "search/search_clock.h"
#include "search/search_state.h"

#include <cstring>

namespace {

constexpr int64_t CLOCK_CHECK_INTERVAL = 1024;

// Check extensions along one line of the capture search. Each one searches a whole ply, so a
// line of checks and captures through a position full of checking pieces (or of pawns that
// promote with check) grows the tree without bound: with two a line, one such position
// needs hundreds of millions of nodes at depth 1. Past the limit a side in check is treated
// as any capture node is (its static value and its captures).
constexpr int MAX_CHECK_EXTENSIONS = 1;

// Stable insertion sort on the one-byte key, highest first: moves with equal keys keep the
// order the generator gave them, so node counts do not depend on the sort.
void sort_by_key(MoveList& list) {
    for (int i = 1; i < list.count; ++i) {
        const uint8_t key = list.moves[i].order_key;
        if (key <= list.moves[i - 1].order_key) {
            continue;
        }
        const Move moving = list.moves[i];
        int j             = i;
        while (j > 0 && list.moves[j - 1].order_key < key) {
            list.moves[j] = list.moves[j - 1];
            --j;
        }
        list.moves[j] = moving;
    }
}

// Steps 1 to 4 of a node: count it and look at the budgets. Returns true when the search
// has to stop. No budget fires before a legal root move is known, so that a search cut
// short always has a move to play.
bool count_node_and_check_budgets(int ply) {
    SearchState& s = search_state;
    ++s.node_count;
    if (s.max_ply_reached < ply - 1) {
        s.max_ply_reached = ply - 1;
    }
    if (s.root_move_known) {
        if (s.config.level_mode == LEVEL_NODES && s.node_limit_hit == 0 &&
            s.node_count > s.config.node_limit) {
            s.node_limit_hit = 1;
        }
        if (s.node_cap > 0 && s.node_count > s.node_cap) {
            s.time_up = 1;
        }
        if (s.node_count % CLOCK_CHECK_INTERVAL == 0) {
            if (s.time_up == 0) {
                const uint32_t elapsed = static_cast<uint32_t>(elapsed_centiseconds());
                s.time_up              = elapsed >= static_cast<uint32_t>(s.time_budget) ? 1 : 0;
            }
            if (s.stop_requested.load(std::memory_order_relaxed)) {
                s.time_up = 1;  // a stop ends the search as the clock would
            }
        }
    }
    return s.time_up == 1 || s.node_limit_hit == 1;
}

// A root move searched to the end before any budget fired: what a search cut short in its
// first iteration still knows.
void note_completed_root_move(const Move& move, int32_t score) {
    MoveList& done = search_state.completed_root_moves;
    if (done.count < MAX_MOVES) {
        done.moves[done.count]       = move;
        done.moves[done.count].score = score;
        ++done.count;
    }
    search_state.root_move_known = true;
}

// Whether the king of the side not to move stands on the square its fields name, as it
// always does in play; only then does the generator see the capture the attack test sees.
bool opponent_king_in_place(const Position& pos) {
    if (pos.side_to_move == WHITE) {
        return on_board(pos.black_king_file, pos.black_king_rank) &&
               pos.board[square_index(pos.black_king_file, pos.black_king_rank)] == BLACK_KING;
    }
    return on_board(pos.white_king_file, pos.white_king_rank) &&
           pos.board[square_index(pos.white_king_file, pos.white_king_rank)] == WHITE_KING;
}

bool own_king_in_place(const Position& pos) {
    if (pos.side_to_move == WHITE) {
        return on_board(pos.white_king_file, pos.white_king_rank) &&
               pos.board[square_index(pos.white_king_file, pos.white_king_rank)] == WHITE_KING;
    }
    return on_board(pos.black_king_file, pos.black_king_rank) &&
           pos.board[square_index(pos.black_king_file, pos.black_king_rank)] == BLACK_KING;
}

bool is_illegal(int32_t score) {
    return score == ILLEGAL_SCORE || score == -ILLEGAL_SCORE;
}

// What a node's parent already knows about whether the side that has just moved left its
// king attacked (the position is then illegal).
enum class Legality { UNKNOWN, LEGAL, ILLEGAL };

// Legality of the position after `move`, when the parent can tell it from the line through
// the square the piece leaves: the mover is not in check, its king stands where its fields
// say, and the move is neither a king move nor en passant nor a king capture. Only then is
// that line the one way the move can uncover an attack on the king.
Legality legality_after(const Position& pos, const Move& move, bool in_check, bool king_in_place) {
    if (in_check || !king_in_place) {
        return Legality::UNKNOWN;
    }
    const uint8_t piece = pos.board[square_index(move.from_file, move.from_rank)];
    const uint8_t taken = pos.board[square_index(move.to_file, move.to_rank)];
    if ((piece & TYPE_MASK) == KING || (taken & TYPE_MASK) == KING) {
        return Legality::UNKNOWN;
    }
    if ((piece & TYPE_MASK) == PAWN && move.from_file != move.to_file && taken == EMPTY) {
        return Legality::UNKNOWN;
    }
    return move_exposes_king(pos, move, 0, 0) ? Legality::ILLEGAL : Legality::LEGAL;
}

// Asks for the cache lines of a table entry (12 bytes, possibly across two lines).
inline void prefetch_entry(const Move* entry) {
    if (entry != nullptr) {
        prefetch(entry);
        prefetch(reinterpret_cast<const char*>(entry) + sizeof(Move) - 1);
    }
}

// How a node finds its position key: computed afresh at the root, from the parent's board
// and key below it (only when the node gets as far as using the table).
struct KeySource {
    const uint8_t* parent_board;  // nullptr at the root
    uint32_t parent_key;
};

int32_t search(int depth, int ply, const Position& pos, int32_t alpha, int32_t beta, Legality known,
               KeySource source, int checks);

}  // namespace

void ply_bonus(MoveList& list, int ply) {
    if (ply < 1 || ply > MAX_PLY) {
        return;
    }
    add_order_bonus(list, search_state.ply_best_moves[ply]);
}

int32_t search_node(int depth, int ply, const Position& pos, int32_t alpha, int32_t beta) {
    return search(depth, ply, pos, alpha, beta, Legality::UNKNOWN, KeySource{nullptr, 0}, 0);
}

namespace {

// What the steps of one node share.
struct Node {
    const Position& pos;
    int depth;
    int ply;
    int32_t alpha;
    int32_t beta;
    int checks;     // check extensions on the line so far
    bool legal;     // the position is known to be legal
    int in_check;   // the side to move is in check
    bool qnode;     // a capture node: its captures only, after its static value
    Move* entry;    // its entry in the search table, or nullptr
    uint32_t key;   // its position key (when it uses the table)
    MoveList list;  // its moves; filled by the generator, never zeroed first

    Node(const Position& p, int d, int pl, int32_t a, int32_t b, int c, bool l)
        : pos(p), depth(d), ply(pl), alpha(a), beta(b), checks(c), legal(l), in_check(0),
          qnode(false), entry(nullptr), key(0) {}

    int32_t evaluate(int check) const {
        return legal ? evaluate_legal_position(pos, ply, check)
                     : evaluate_position(pos, ply, check);
    }
};

// The table entry is looked up early and fetched into the cache while the node does its
// other work; a node that only evaluates never gets to use it.
inline void look_up_entry(Node& node, KeySource source) {
    if (node.depth > 0 || search_state.config.quiescence) {
        node.key   = source.parent_board == nullptr
                         ? position_key(node.pos.board)
                         : key_after(source.parent_key, source.parent_board, node.pos.board);
        node.entry = hash_entry_for_key(node.key);
        prefetch_entry(node.entry);
    }
}

// The horizon: without quiescence the static value; in check a one-ply extension (while the
// line has extensions left); otherwise a capture node. Returns true with `score` when the
// node ends here.
inline bool reach_horizon(Node& node, int32_t& score) {
    if (!search_state.config.quiescence) {
        score = node.evaluate(node.in_check);
        return true;
    }
    if (node.in_check && node.checks < MAX_CHECK_EXTENSIONS) {
        node.depth = 1;  // check extension: the side in check looks one full ply further
        ++node.checks;
        return false;
    }
    // The static value is taken first: the evaluation changes nothing, and when it is
    // illegal or above beta the node returns it whether or not there are captures, so the
    // captures need generating only when the node goes on.
    const int32_t stand_pat = node.evaluate(0);
    if (is_illegal(stand_pat) || stand_pat > node.beta) {
        score = is_illegal(stand_pat) ? ILLEGAL_SCORE : stand_pat;
        return true;
    }
    generate_moves(node.pos, node.list, 0, 0, 1, 1);
    if (node.list.count == 0) {
        score = stand_pat;
        return true;
    }
    node.qnode = true;
    node.depth = 1;
    if (stand_pat > node.alpha) {
        node.alpha = stand_pat;
    }
    return false;
}

// Generates the moves (a capture node has them already), orders them, and at the root
// lists them for the driver.
inline void order_moves(Node& node) {
    if (!node.qnode) {
        generate_moves(node.pos, node.list, node.in_check, 0, 0, 1);
        ply_bonus(node.list, node.ply);
    }
    hash_bonus_entry(node.entry, node.list);
    sort_by_key(node.list);
    if (node.ply == 1) {
        // A root move that is never scored below is one that the root's own illegality cut
        // off; it must not pass for a best move.
        MoveList& list = node.list;
        for (int i = 0; i < list.count; ++i) {
            list.moves[i].score = -ILLEGAL_SCORE;
        }
        search_state.root_moves.count = list.count;
        std::memcpy(search_state.root_moves.moves, list.moves, sizeof(Move) * list.count);
    }
}

// The score of `move` for the node's side; false when the move takes the other king (the
// node itself is then illegal).
inline bool score_move(Node& node, const Move& move, bool king_in_place, int32_t& score) {
    const Legality legality = legality_after(node.pos, move, node.in_check != 0, king_in_place);
    Position child          = node.pos;
    make_move(child, move, 0);
    if (child.king_captured) {
        return false;
    }
    if (child.game_over) {
        // The move completes a draw; it is still illegal if it left the mover in check.
        const bool exposed = legality == Legality::UNKNOWN ? side_to_move_in_check(child) != 0
                                                           : legality == Legality::ILLEGAL;
        score              = exposed ? ILLEGAL_SCORE : 0;
        return true;
    }
    child.side_to_move = child.side_to_move ? 0 : 1;
    score = -search(node.depth - 1, node.ply + 1, child, -node.beta - 1, -node.alpha, legality,
                    KeySource{node.pos.board, node.key}, node.checks);
    return true;
}

// A move that raised alpha (or passed beta) becomes the ply's and the table's best move.
inline void record_best(Node& node, Move& move) {
    if (!node.qnode) {
        search_state.ply_best_moves[node.ply] = move;
    }
    move.depth = static_cast<int16_t>(node.depth + node.ply - 1);
    hash_store_entry(node.entry, move);
}

// Searches the node's moves in order; the node's score.
int32_t search_moves(Node& node) {
    const bool king_in_place = own_king_in_place(node.pos);
    const bool root          = node.ply == 1;
    bool has_legal_move      = false;
    for (int i = 0; i < node.list.count; ++i) {
        Move& move    = node.list.moves[i];
        int32_t score = 0;
        if (!score_move(node, move, king_in_place, score)) {
            return ILLEGAL_SCORE;
        }
        if (is_illegal(score)) {
            if (root) {
                search_state.root_moves.moves[i].score = -ILLEGAL_SCORE;
            }
            continue;
        }
        has_legal_move = true;
        if (root && !budget_fired()) {
            note_completed_root_move(move, score);
        }
        if (score > node.beta) {
            record_best(node, move);
            return score;
        }
        move.score = score;
        if (root) {
            search_state.root_moves.moves[i].score = score;
        }
        if (score > node.alpha) {
            node.alpha = score;
            record_best(node, move);
        }
    }
    if (has_legal_move || node.qnode) {
        return node.alpha;
    }
    return node.in_check ? node.ply - MATE_SCORE : 0;
}

int32_t search(int depth, int ply, const Position& pos, int32_t alpha, int32_t beta, Legality known,
               KeySource source, int checks) {
    if (count_node_and_check_budgets(ply)) {
        return 0;
    }
    // A position in which the side to move can take the other king is illegal: at the
    // horizon the evaluation says so, and inside the tree the king capture sorts first and
    // returns ILLEGAL_SCORE before any child is searched. Below the root the answer is given
    // at once, without generating moves; the root still lists its moves for the driver.
    if (known == Legality::ILLEGAL) {
        return ILLEGAL_SCORE;
    }
    const bool legal =
        known == Legality::LEGAL || (!pos.king_captured && !opponent_king_attacked(pos));
    if (!legal && ply > 1 && opponent_king_in_place(pos)) {
        return ILLEGAL_SCORE;
    }
    Node node(pos, depth, ply, alpha, beta, checks, legal);
    look_up_entry(node, source);
    node.in_check = side_to_move_in_check(pos);
    int32_t score = 0;
    if (node.depth <= 0 && reach_horizon(node, score)) {
        return score;
    }
    if (ply > MAX_PLY) {
        return node.evaluate(node.in_check);
    }
    order_moves(node);
    return search_moves(node);
}

}  // namespace
