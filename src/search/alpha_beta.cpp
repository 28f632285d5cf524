// Negamax alpha-beta search by copy and make: every move is tried on a copy of the
// position, illegal moves are found one ply later by the capture of a king, and the horizon
// either evaluates or, with quiescence on, extends into captures and out of check.
#include "search/alpha_beta.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "process_state.h"
#include "search/evaluation.h"
#include "search/hash_table.h"
#include "search/search_clock.h"

#include <cstring>

namespace {

constexpr int ORDER_BONUS              = 20;
constexpr int64_t CLOCK_CHECK_INTERVAL = 1024;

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
// has to stop.
bool count_node_and_check_budgets(int ply) {
    ++node_count;
    if (max_ply_reached < ply - 1) {
        max_ply_reached = ply - 1;
    }
    if (engine_settings.level_mode == LEVEL_NODES && node_limit_hit == 0 &&
        node_count > engine_settings.node_limit) {
        node_limit_hit = 1;
    }
    if (time_up == 0 && node_count % CLOCK_CHECK_INTERVAL == 0) {
        const uint32_t elapsed = static_cast<uint32_t>(elapsed_centiseconds());
        time_up                = elapsed >= static_cast<uint32_t>(time_budget) ? 1 : 0;
    }
    return time_up == 1 || node_limit_hit == 1;
}

bool is_illegal(int32_t score) {
    return score == ILLEGAL_SCORE || score == -ILLEGAL_SCORE;
}

}  // namespace

void ply_bonus(MoveList& list, int ply) {
    if (ply < 1 || ply > MAX_PLY) {
        return;
    }
    const Move& best = ply_best_moves[ply];
    for (int i = 0; i < list.count; ++i) {
        if (same_move(list.moves[i], best)) {
            list.moves[i].order_key = static_cast<uint8_t>(list.moves[i].order_key + ORDER_BONUS);
            return;
        }
    }
}

int32_t search_node(int depth, int ply, const Position& pos, int32_t alpha, int32_t beta) {
    if (count_node_and_check_budgets(ply)) {
        return 0;
    }
    const int in_check = side_to_move_in_check(pos);

    MoveList list;
    bool qnode = false;
    if (depth <= 0) {
        if (!engine_settings.quiescence) {
            return evaluate_position(pos, ply, in_check);
        }
        if (in_check) {
            depth = 1;  // check extension: the side in check looks one full ply further
        } else {
            generate_moves(pos, list, 0, 0, 1, 1);
            if (list.count == 0) {
                return evaluate_position(pos, ply, 0);
            }
            qnode                   = true;
            depth                   = 1;
            const int32_t stand_pat = evaluate_position(pos, ply, 0);
            if (is_illegal(stand_pat)) {
                return ILLEGAL_SCORE;
            }
            if (stand_pat > beta) {
                return stand_pat;
            }
            if (stand_pat > alpha) {
                alpha = stand_pat;
            }
        }
    }

    if (ply > MAX_PLY) {
        return evaluate_position(pos, ply, in_check);
    }

    if (!qnode) {
        generate_moves(pos, list, in_check, 0, 0, 1);
        ply_bonus(list, ply);
    }
    Move* entry = hash_entry(pos);
    hash_bonus_entry(entry, list);
    sort_by_key(list);

    if (ply == 1) {
        // A root move that is never scored below is one that the root's own illegality cut
        // off; it must not pass for a best move.
        for (int i = 0; i < list.count; ++i) {
            list.moves[i].score = -ILLEGAL_SCORE;
        }
        root_moves.count = list.count;
        std::memcpy(root_moves.moves, list.moves, sizeof(Move) * list.count);
    }

    const int stored_depth = depth + ply - 1;
    bool has_legal_move    = false;
    for (int i = 0; i < list.count; ++i) {
        Move& move     = list.moves[i];
        Position child = pos;
        make_move(child, move, 0);
        if (child.king_captured) {
            return ILLEGAL_SCORE;
        }

        int32_t score = 0;
        if (child.game_over) {
            // The move completes a draw; it is still illegal if it left the mover in check.
            score = side_to_move_in_check(child) ? ILLEGAL_SCORE : 0;
        } else {
            child.side_to_move = child.side_to_move ? 0 : 1;
            score              = -search_node(depth - 1, ply + 1, child, -beta - 1, -alpha);
        }

        if (is_illegal(score)) {
            if (ply == 1) {
                root_moves.moves[i].score = -ILLEGAL_SCORE;
            }
            continue;
        }
        has_legal_move = true;

        if (score > beta) {
            if (!qnode) {
                ply_best_moves[ply] = move;
            }
            move.depth = static_cast<int16_t>(stored_depth);
            hash_store_entry(entry, move);
            return score;
        }
        move.score = score;
        if (ply == 1) {
            root_moves.moves[i].score = score;
        }
        if (score > alpha) {
            alpha = score;
            if (!qnode) {
                ply_best_moves[ply] = move;
            }
            move.depth = static_cast<int16_t>(stored_depth);
            hash_store_entry(entry, move);
        }
    }

    if (has_legal_move || qnode) {
        return alpha;
    }
    return in_check ? ply - MATE_SCORE : 0;
}
