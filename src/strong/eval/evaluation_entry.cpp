// The evaluation's playing styles, its pawn cache, and its forms for the engine's position
// record (used by the tools and tests; the search evaluates its own board).
#include "strong/eval/evaluation.h"

#include <algorithm>
#include <bit>

namespace full {

// Turns a style number into percentages, picks pawn cache slots, and wraps evaluate for callers
// holding unpacked weights or a Position. network_style_shift supplies only a difference, to be
// added to a network score. Cache sizes round down to a power of two so that mask_ can select a
// slot.
PawnCache::PawnCache(std::size_t entries)
    : entries_(std::bit_floor(std::max<std::size_t>(entries, 1))), mask_(entries_.size() - 1) {}

PawnCache::Entry& PawnCache::slot(uint64_t white, uint64_t black) {
    // Low product bits depend only on low squares, so the index starts at bit 40. Different pawns
    // can share a slot; pawn_terms compares both sets before using it.
    const uint64_t hash = white * 0x9E3779B97F4A7C15ULL ^ black * 0xC2B2AE3D27D4EB4FULL;
    return entries_[(hash >> 40) & mask_];
}

EvalStyle style_weights(int style, int engine_side) {
    EvalStyle s;
    s.engine_side = engine_side;
    switch (style) {
    case 0:
        s.attack_percent = 80;
        s.safety_percent = 130;
        break;
    case 2:
        s.attack_percent = 150;
        s.safety_percent = 80;
        break;
    case 3:
        s.attack_percent   = 110;
        s.safety_percent   = 110;
        s.trade_when_ahead = true;
        break;
    default:
        break;
    }
    return s;
}

int evaluate(const Board& board, const EvalWeights& weights, const EvalStyle& style,
             PawnCache* pawns) {
    return evaluate(board, EvalTerms(weights), style, pawns);
}

int network_style_shift(const Board& board, int score, const EvalTerms& terms,
                        const EvalStyle& style, PawnCache* pawns) {
    int shift = 0;
    // Equal percentages, such as the mixed style's 110/110, skip both evaluations.
    if (style.attack_percent != style.safety_percent) {
        EvalStyle weighted        = style;
        // The trade bonus is added below from the network's score; leaving it on here could count
        // it twice.
        weighted.trade_when_ahead = false;
        EvalStyle normal;
        normal.engine_side = style.engine_side;
        shift = evaluate(board, terms, weighted, pawns) - evaluate(board, terms, normal, pawns);
    }
    if (style.trade_when_ahead) {
        const int engine_view = board.side() == style.engine_side ? score : -score;
        if (engine_view > TRADE_LEAD_CP) {
            // Promotions can push the phase past 24, which would make the bonus negative. At phase
            // 14 it is (24 - 14) * 2 = 20.
            const int phase = std::min(material_phase(board), FULL_PHASE);
            const int bonus = (FULL_PHASE - phase) * TRADE_BONUS_PER_PHASE;
            shift += board.side() == style.engine_side ? bonus : -bonus;
        }
    }
    return shift;
}

int evaluate(const Position& pos, const EvalWeights& weights, const EvalStyle& style) {
    Board board;
    // A refused position returns 0, indistinguishable from a level score.
    return board.set_position(pos) ? evaluate(board, weights, style, nullptr) : 0;
}

int evaluate(const Position& pos) {
    return evaluate(pos, default_weights(), EvalStyle{});
}

}  // namespace full
