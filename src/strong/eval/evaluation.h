// The full search's static evaluation: tapered middlegame/endgame terms over the board's
// square sets (material, placement, mobility, pawn structure, king safety, bishops and rooks),
// with the playing style as weights on attacking the enemy king and guarding one's own.
#pragma once

#include "board/position.h"
#include "strong/board/board.h"
#include "strong/eval/eval_weights.h"
#include "strong/eval/packed_score.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace full {

struct EvalStyle {
    int attack_percent    = 100;  // weight on the engine's attack on the enemy king
    int safety_percent    = 100;  // weight on the enemy's attack on the engine's king
    bool trade_when_ahead = false;
    int engine_side       = WHITE;
    // Whether the search scores positions by the evaluation network (network.h); the style's
    // weights then shift the network's score (network_style_shift).
    bool network = false;
    bool plain() const {
        return attack_percent == 100 && safety_percent == 100 && !trade_when_ahead;
    }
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

// The game's phase by the pieces left: FULL_PHASE with all of them (a rook 2, a minor piece 1,
// a queen 4), less as they go (more after promotions).
constexpr int FULL_PHASE = 24;
int material_phase(const Board& board);

// The mixed style's rule: ahead by more than TRADE_LEAD_CP, the engine counts each phase unit
// gone as TRADE_BONUS_PER_PHASE, so that it trades down.
constexpr int TRADE_LEAD_CP         = 100;
constexpr int TRADE_BONUS_PER_PHASE = 2;

// What the style adds to the network's `score` of `board` (side to move's view): for styles
// that weigh the two kings' danger unlike each other, the difference that makes to the
// weights' score; and the mixed style's trading rule.
int network_style_shift(const Board& board, int score, const EvalTerms& terms,
                        const EvalStyle& style, PawnCache* pawns);

// The same for the engine's position record (0 for one the full search's board refuses).
int evaluate(const Position& pos, const EvalWeights& weights, const EvalStyle& style);

// The same with the engine's default weights and the normal style.
int evaluate(const Position& pos);

}  // namespace full
