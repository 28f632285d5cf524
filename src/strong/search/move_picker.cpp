// The stages of the move picker. Within a tactical stage the best-scored move left is taken
// next (most nodes are cut off after the first few); quiet moves are sorted in two parts.
#include "strong/search/move_picker.h"

#include <algorithm>
#include <utility>

namespace full {

namespace {

// Below the good captures: a capture scored GOOD_ORDER + x becomes BAD_SHIFT + x when it
// turns out to lose material.
constexpr int32_t BAD_SHIFT = -GOOD_ORDER / 2 - GOOD_ORDER;

// MVV/LVA with a bonus for queen promotions, good or bad by the exchange. Where that takes
// an exchange evaluation (a piece taking a cheaper one), the move is scored good and marked
// unsettled: the evaluation waits until the move comes up (see best_settled_from).
ScoredMove tactical_order(const Board& board, FastMove m) {
    const int victim    = captured_value(board, m);
    const int mover     = SEE_VALUE[board.type_on(move_from(m))];
    const int promotion = move_promotion(m);
    const int order     = victim * 16 - mover / 16 + (promotion == QUEEN ? 8000 : 0);
    if (promotion != 0 && promotion != QUEEN) {
        return ScoredMove{m, 0, GOOD_ORDER + BAD_SHIFT + order};
    }
    return ScoredMove{m, victim < mover ? uint16_t{1} : uint16_t{0}, GOOD_ORDER + order};
}

// The same with the exchange settled at once.
int32_t settled_order(const Board& board, FastMove m) {
    const ScoredMove s = tactical_order(board, m);
    return s.unsettled != 0 && static_exchange(board, m) < 0 ? s.score + BAD_SHIFT : s.score;
}

constexpr int32_t KILLER_ORDER = GOOD_ORDER - 2;

// A quiet move's order is its history score, with ties going to the move generated first:
// the score times the list's capacity plus the capacity less one less the move's place in the
// list, which leaves no two moves equal, so that any way of sorting gives one order. Above
// ABOVE_NEUTRAL: a move with a good history.
constexpr int32_t QUIET_ORDER_SCALE = MAX_FAST_MOVES;
constexpr int PICKED_OUT_LIMIT      = 6;
constexpr int32_t ABOVE_NEUTRAL     = QUIET_ORDER_SCALE - 1;
static_assert(int64_t{HISTORY_LIMIT} * 2 * QUIET_ORDER_SCALE < INT32_MAX);
static_assert(MAX_FAST_MOVES <= QUIET_ORDER_SCALE);

}  // namespace

MovePicker::MovePicker(const Board& board, FastMove table_move, const FastMove killers[2],
                       FastMove counter, const History& history)
    : board_(board), history_(history),
      table_move_(table_move), refutations_{killers[0], killers[1], counter},
      captures_only_(false) {
    after_table_ = board.in_check() ? MAKE_EVASIONS : MAKE_TACTICAL;
    if (refutations_[1] == refutations_[0]) {
        refutations_[1] = NO_FAST_MOVE;
    }
    if (refutations_[2] == refutations_[0] || refutations_[2] == refutations_[1]) {
        refutations_[2] = NO_FAST_MOVE;
    }
}

MovePicker::MovePicker(const Board& board, FastMove table_move, const History& history)
    : board_(board), history_(history),
      table_move_(table_move), refutations_{NO_FAST_MOVE, NO_FAST_MOVE, NO_FAST_MOVE},
      captures_only_(true) {
    after_table_ = board.in_check() ? MAKE_EVASIONS : MAKE_TACTICAL;
    if (!board.in_check() && table_move != NO_FAST_MOVE && !board.is_tactical(table_move)) {
        table_move_ = NO_FAST_MOVE;
    }
}

bool MovePicker::tried_before(FastMove m) const {
    return m == table_move_ || m == refutations_[0] || m == refutations_[1] || m == refutations_[2];
}

void MovePicker::score_tactical(int begin, int end) {
    for (int i = begin; i < end; ++i) {
        list_.moves[i] = tactical_order(board_, list_.moves[i].move);
    }
}

// Evasions in the main order: good captures, killers, quiet moves by history, bad captures.
void MovePicker::score_evasions() {
    const int side = board_.side();
    for (int i = 0; i < list_.count; ++i) {
        ScoredMove& s = list_.moves[i];
        if (board_.is_tactical(s.move)) {
            s.score = settled_order(board_, s.move);
        } else if (s.move == refutations_[0]) {
            s.score = KILLER_ORDER;
        } else if (s.move == refutations_[1]) {
            s.score = KILLER_ORDER - 1;
        } else {
            s.score = history_.of(side, s.move);
        }
    }
}

// Insertion sort: quiet lists are short enough, and partly in order already.
void MovePicker::sort_descending(int begin, int end) {
    for (int i = begin + 1; i < end; ++i) {
        const ScoredMove moving = list_.moves[i];
        int j                   = i;
        for (; j > begin && list_.moves[j - 1].score < moving.score; --j) {
            list_.moves[j] = list_.moves[j - 1];
        }
        list_.moves[j] = moving;
    }
}

int MovePicker::best_from(int index, int end) {
    int best = index;
    for (int i = index + 1; i < end; ++i) {
        if (list_.moves[i].score > list_.moves[best].score) {
            best = i;
        }
    }
    std::swap(list_.moves[index], list_.moves[best]);
    return index;
}

// The same for scores of which some are guesses that can only fall: a guess that comes out
// best is settled and the search repeats. The move taken is the one best_from would take had
// every score been settled first (it is a best settled score, and no move before it has one
// as good).
int MovePicker::best_settled_from(int index, int end) {
    for (;;) {
        int best = index;
        for (int i = index + 1; i < end; ++i) {
            if (list_.moves[i].score > list_.moves[best].score) {
                best = i;
            }
        }
        ScoredMove& s = list_.moves[best];
        if (s.unsettled == 0) {
            std::swap(list_.moves[index], s);
            return index;
        }
        s.unsettled = 0;
        if (static_exchange(board_, s.move) < 0) {
            s.score += BAD_SHIFT;
        }
    }
}

// Appends the quiet moves in three runs: those with a good history, sorted now; those with
// none, which the order of generation already sorts; those with a bad history, put in order
// only when reached (order_next_quiet), which a cut-off often spares.
void MovePicker::make_quiets() {
    FastMoveList quiet;
    generate(board_, GenKind::QUIET, quiet);
    const int side = board_.side(), begin = list_.count, end = begin + quiet.count;
    int good = begin, none = 0, bad = end;
    for (int i = 0; i < quiet.count; ++i) {
        ScoredMove s = quiet.moves[i];
        s.score      = history_.of(side, s.move) * QUIET_ORDER_SCALE + (ABOVE_NEUTRAL - i);
        if (s.score > ABOVE_NEUTRAL) {
            list_.moves[good++] = s;
        } else if (s.score >= 0) {
            quiet.moves[none++] = s;
        } else {
            list_.moves[--bad] = s;
        }
    }
    std::copy(quiet.moves, quiet.moves + none, list_.moves + good);
    sort_descending(begin, good);
    list_.count = end;
    sorted_end_ = good + none;
    index_      = begin;
    end_        = end;
    stage_      = QUIETS;
}

// Puts the best of the quiet moves not yet in order next: for the first few, by picking it
// out (the search often stops after them); then by sorting the rest at once.
void MovePicker::order_next_quiet() {
    if (picked_out_ == PICKED_OUT_LIMIT) {
        sort_descending(index_, end_);
        sorted_end_ = end_;
        return;
    }
    ++picked_out_;
    best_from(index_, end_);
    ++sorted_end_;
}

// Fills the list for a generating stage and moves on to the stage that yields from it.
void MovePicker::generate_stage() {
    if (stage_ == MAKE_TACTICAL) {
        generate(board_, GenKind::TACTICAL, list_);
        index_ = 0;
        end_   = list_.count;
        score_tactical(0, end_);
        stage_ = GOOD_TACTICAL;
    } else if (stage_ == MAKE_QUIET) {
        make_quiets();
    } else {
        generate(board_, GenKind::ALL, list_);
        score_evasions();
        index_ = 0;
        end_   = list_.count;
        stage_ = EVASIONS;
    }
}

// The next capture or promotion that wins or keeps material; NO_FAST_MOVE when none is left,
// the rest being kept for the last stage.
FastMove MovePicker::next_good_tactical() {
    while (index_ < end_) {
        const ScoredMove& s = list_.moves[best_settled_from(index_, end_)];
        if (s.score < GOOD_ORDER) {
            break;  // the rest lose material or under-promote
        }
        ++index_;
        if (s.move != table_move_) {
            kind_ = MoveKind::GOOD_CAPTURE;
            return s.move;
        }
    }
    bad_begin_ = index_;
    bad_end_   = end_;
    stage_     = captures_only_ ? DONE : REFUTATIONS;
    return NO_FAST_MOVE;
}

// The next evasion of a check, best first; NO_FAST_MOVE when none is left.
FastMove MovePicker::next_evasion() {
    while (index_ < end_) {
        const ScoredMove& s = list_.moves[best_from(index_++, end_)];
        if (s.move == table_move_) {
            continue;
        }
        kind_ = s.score >= GOOD_ORDER         ? MoveKind::GOOD_CAPTURE
                : s.score >= KILLER_ORDER - 1 ? MoveKind::KILLER
                : s.score <= -GOOD_ORDER / 4  ? MoveKind::BAD_CAPTURE
                                              : MoveKind::QUIET;
        return s.move;
    }
    stage_ = DONE;
    return NO_FAST_MOVE;
}

// The next killer or counter move that is quiet and legal here.
[[gnu::always_inline]] inline FastMove MovePicker::next_refutation() {
    while (refutation_ < 3 && !skip_quiets_) {
        const FastMove m = refutations_[refutation_++];
        if (m != NO_FAST_MOVE && m != table_move_ && !board_.is_tactical(m) && board_.is_legal(m)) {
            kind_ = MoveKind::KILLER;
            return m;
        }
    }
    stage_ = MAKE_QUIET;
    return NO_FAST_MOVE;
}

// The next quiet move not tried already, put in order as it is reached.
[[gnu::always_inline]] inline FastMove MovePicker::next_quiet() {
    while (index_ < end_ && !skip_quiets_) {
        if (index_ == sorted_end_) {
            order_next_quiet();
        }
        const FastMove m = list_.moves[index_++].move;
        if (!tried_before(m)) {
            kind_ = MoveKind::QUIET;
            return m;
        }
    }
    index_ = bad_begin_;
    stage_ = BAD_TACTICAL;
    return NO_FAST_MOVE;
}

// The next capture that loses material, best first.
[[gnu::always_inline]] inline FastMove MovePicker::next_bad_tactical() {
    while (index_ < bad_end_) {
        const FastMove m = list_.moves[best_from(index_++, bad_end_)].move;
        if (m != table_move_) {
            kind_ = MoveKind::BAD_CAPTURE;
            return m;
        }
    }
    stage_ = DONE;
    return NO_FAST_MOVE;
}

FastMove MovePicker::next() {
    for (;;) {
        switch (stage_) {
        case TABLE_MOVE:
            stage_ = after_table_;
            if (table_move_ != NO_FAST_MOVE && board_.is_legal(table_move_)) {
                kind_ = MoveKind::TABLE;
                return table_move_;
            }
            table_move_ = NO_FAST_MOVE;
            break;
        case MAKE_QUIET:
            if (skip_quiets_) {
                index_ = bad_begin_;
                stage_ = BAD_TACTICAL;
                break;
            }
            generate_stage();
            break;
        case MAKE_TACTICAL:
        case MAKE_EVASIONS:
            generate_stage();
            break;
        case GOOD_TACTICAL:
            if (const FastMove m = next_good_tactical(); m != NO_FAST_MOVE) {
                return m;
            }
            break;
        case REFUTATIONS:
            if (const FastMove m = next_refutation(); m != NO_FAST_MOVE) {
                return m;
            }
            break;
        case QUIETS:
            if (const FastMove m = next_quiet(); m != NO_FAST_MOVE) {
                return m;
            }
            break;
        case BAD_TACTICAL:
            if (const FastMove m = next_bad_tactical(); m != NO_FAST_MOVE) {
                return m;
            }
            break;
        case EVASIONS:
            return next_evasion();
        case DONE:
            return NO_FAST_MOVE;
        }
    }
}

}  // namespace full
