// The full search's static evaluation: tapered middlegame/endgame terms over the board's
// square sets (material, placement, mobility, pawn structure, king safety, bishops and rooks),
// with the playing style as weights on attacking the enemy king and guarding one's own.
#pragma once

#include "board/position.h"
#include "search/full/bitboard/board.h"
#include "search/full/eval_weights.h"
#include "search/full/packed_score.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace full {

struct EvalStyle {
    int attack_percent    = 100;  // weight on the engine's attack on the enemy king
    int safety_percent    = 100;  // weight on the enemy's attack on the engine's king
    bool trade_when_ahead = false;
    int engine_side       = WHITE;
};

// Style 0 calm, 1 normal, 2 aggressive, 3 mixed (anything else plays as normal), for the
// engine playing `engine_side`.
EvalStyle style_weights(int style, int engine_side);

// The weights as the evaluation reads them: as given, and each term's pair packed.
struct EvalTerms {
    explicit EvalTerms(const EvalWeights& weights);
    EvalWeights w;
    PackedScore packed[TERM_COUNT];
};

// The pawn terms of the evaluation by the pawns of both sides, for one set of weights.
class PawnCache {
  public:
    struct Entry {
        uint64_t white = 0, black = 0;  // the pawns; zero entries are right for no pawns
        uint64_t passers[2] = {0, 0};
        PackedScore score   = 0;  // White's pawn terms minus Black's
    };
    // Rounded down to a power of two.
    explicit PawnCache(std::size_t entries = 1 << 13);
    Entry& slot(uint64_t white, uint64_t black);

  private:
    std::vector<Entry> entries_;
    std::size_t mask_;
};

// Score of `board` in centipawns from the side to move's view. `pawns` (may be null) keeps
// the pawn terms; it must only ever see these weights.
int evaluate(const Board& board, const EvalTerms& terms, const EvalStyle& style, PawnCache* pawns);
// The same, packing the weights first.
int evaluate(const Board& board, const EvalWeights& weights, const EvalStyle& style,
             PawnCache* pawns);

// The same for the engine's position record (0 for one the full search's board refuses).
int evaluate(const Position& pos, const EvalWeights& weights, const EvalStyle& style);

// The same with the engine's default weights and the normal style.
int evaluate(const Position& pos);

}  // namespace full
