// Staged move generation for the full search: the table move before anything is generated,
// then captures that do not lose material (by exchange value), the two killers and the
// counter move, quiet moves by history, and last the captures that lose material. In check
// every evasion is generated at once and ordered the same way. The capture search asks for
// the good captures only (every evasion in check).
#pragma once

#include "strong/board/movegen.h"
#include "strong/search/move_order.h"

namespace full {

// Which part of the order a move came from.
enum class MoveKind : uint8_t { TABLE, GOOD_CAPTURE, KILLER, QUIET, BAD_CAPTURE };

class MovePicker {
  public:
    // For the main search. `killers` holds two moves, `counter` the reply to the last move
    // (any of them may be NO_FAST_MOVE or not legal here).
    MovePicker(const Board& board, FastMove table_move, const FastMove killers[2], FastMove counter,
               const History& history);
    // For the capture search: the table move when tactical, then good captures only.
    MovePicker(const Board& board, FastMove table_move, const History& history);

    // The next move, or NO_FAST_MOVE when there are no more.
    FastMove next();
    // The kind of the move next() returned last.
    MoveKind kind() const { return kind_; }
    // Out of check: no more killers, counter move or quiet moves; the bad captures still come.
    void skip_quiets() { skip_quiets_ = true; }

  private:
    enum Stage : uint8_t {
        TABLE_MOVE,
        MAKE_TACTICAL,
        GOOD_TACTICAL,
        REFUTATIONS,
        MAKE_QUIET,
        QUIETS,
        BAD_TACTICAL,
        MAKE_EVASIONS,
        EVASIONS,
        DONE
    };
    void generate_stage();
    void make_quiets();
    void order_next_quiet();
    FastMove next_good_tactical();
    FastMove next_evasion();
    FastMove next_refutation();
    FastMove next_quiet();
    FastMove next_bad_tactical();
    void score_tactical(int begin, int end);
    void score_evasions();
    int best_from(int index, int end);
    int best_settled_from(int index, int end);
    void sort_descending(int begin, int end);
    bool tried_before(FastMove m) const;

    const Board& board_;
    const History& history_;
    FastMoveList list_;
    FastMove table_move_;
    FastMove refutations_[3];  // killers and counter move
    int index_      = 0;
    int end_        = 0;
    int bad_begin_  = 0;
    int bad_end_    = 0;
    int refutation_ = 0;
    int sorted_end_ = 0;  // in the quiet stage, where the moves not yet in order begin
    int picked_out_ = 0;  // quiet moves of that rest put in order one by one
    Stage stage_    = TABLE_MOVE;
    Stage after_table_;
    bool captures_only_;
    bool skip_quiets_ = false;
    MoveKind kind_    = MoveKind::TABLE;
};

// Ordering values of a tactical move: above GOOD_ORDER when it does not lose material.
constexpr int32_t GOOD_ORDER = 1 << 28;

}  // namespace full
