// The transposition table: one entry per slot, a power of two of slots. A slot is taken over
// by a new position unless it holds a deeper result of the current search.
#include "search/full/transposition.h"

#include <algorithm>
#include <new>

namespace full {

namespace {

// Keeps search results in a flat array indexed by the low bits of the position key, with one entry
// per slot and no chaining. store packs the move into 16 bits and makes mate scores relative to
// the node, and probe reverses both, so each caller passes its own ply. A generation number tells
// entries of the current search from older ones, which can still be probed.
uint16_t pack(const Move& m) {
    const int from      = m.from_file + 8 * m.from_rank;
    const int to        = m.to_file + 8 * m.to_rank;
    const int promotion = m.promotion >= 2 && m.promotion <= 5 ? m.promotion : 0;
    // Bits 0-5 hold the origin, 6-11 the target and 12-14 the promotion: e2e4 is 12 | (28 << 6) =
    // 1804.
    return static_cast<uint16_t>(from | (to << 6) | (promotion << 12));
}

Move unpack(uint16_t packed) {
    Move m{};
    m.from_file         = static_cast<int8_t>(packed & 7);
    m.from_rank         = static_cast<int8_t>((packed >> 3) & 7);
    m.to_file           = static_cast<int8_t>((packed >> 6) & 7);
    m.to_rank           = static_cast<int8_t>((packed >> 9) & 7);
    const int promotion = (packed >> 12) & 7;
    m.promotion         = promotion == 0 ? NO_PROMOTION : static_cast<int8_t>(promotion);
    return m;
}

constexpr uint16_t NO_MOVE = 0;  // a1a1 is no move

}  // namespace

TranspositionTable::TranspositionTable(int megabytes) {
    resize_mb(megabytes);
}

int TranspositionTable::resize_mb(int megabytes) {
    megabytes = std::clamp(megabytes, 1, 32768);
    decltype(entries_)().swap(entries_);  // the old block goes first: never two at once
    for (;; megabytes /= 2) {
        const uint64_t n = static_cast<uint64_t>(megabytes) * 1024 * 1024 / sizeof(Entry);
        uint64_t slots   = 1;
        // A power of two lets key & mask_ select the slot; 24 megabytes have room for 1572864
        // entries and give 1048576 slots.
        while (slots * 2 <= n) {
            slots *= 2;
        }
        try {
            entries_.assign(slots, Entry{});
            mask_ = slots - 1;
            return megabytes;
        } catch (const std::bad_alloc&) {
            if (megabytes <= 1) {
                break;
            }
        }
    }
    entries_.assign(1, Entry{});  // not even a megabyte: one slot keeps the search working
    mask_ = 0;
    return 0;
}

void TranspositionTable::clear() {
    std::fill(entries_.begin(), entries_.end(), Entry{});
}

int TranspositionTable::used_permille() const {
    const std::size_t sample = std::min<std::size_t>(entries_.size(), 1000);
    int used                 = 0;
    for (std::size_t i = 0; i < sample; ++i) {
        // An empty entry carries generation 0, which can equal the current one, so the bound is
        // tested as well.
        used += entries_[i].bound != BOUND_NONE && entries_[i].generation == generation_ ? 1 : 0;
    }
    return sample == 0 ? 0 : static_cast<int>(used * 1000 / static_cast<int>(sample));
}

// A mate at ply 7 scores 31993 from the root. Stored at ply 3 it becomes 31996, four plies from
// the node; probed at ply 5 it reads 31991.
int TranspositionTable::to_table(int score, int ply) {
    if (score > MATE_BOUND) {
        return score + ply;
    }
    if (score < -MATE_BOUND) {
        return score - ply;
    }
    return score;
}

int TranspositionTable::from_table(int score, int ply) {
    if (score > MATE_BOUND) {
        return score - ply;
    }
    if (score < -MATE_BOUND) {
        return score + ply;
    }
    return score;
}

TableHit TranspositionTable::probe(uint64_t key, int ply) const {
    TableHit hit;
    const Entry& e = entries_[key & mask_];
    // Many keys share a slot, so the full key must match.
    if (e.key != key || e.bound == BOUND_NONE) {
        return hit;
    }
    hit.found    = true;
    hit.has_move = e.move != NO_MOVE;
    hit.move     = unpack(e.move);
    hit.score    = from_table(e.score, ply);
    hit.depth    = e.depth;
    hit.bound    = static_cast<Bound>(e.bound);
    return hit;
}

void TranspositionTable::store(uint64_t key, int ply, const Move* move, int score, int depth,
                               Bound bound) {
    Entry& e        = entries_[key & mask_];
    const bool same = e.key == key;
    // Against a depth 10 entry of this search, depth 8 still overwrites and depth 7 does so only
    // when exact. A different position always takes the slot.
    if (same && e.generation == generation_ && depth < e.depth - 2 && bound != BOUND_EXACT) {
        return;  // keep the deeper result of this search
    }
    // With no new move the same position keeps its old one, which still helps ordering; another
    // position must not inherit it.
    if (move != nullptr) {
        e.move = pack(*move);
    } else if (!same) {
        e.move = NO_MOVE;
    }
    e.key        = key;
    e.score      = static_cast<int16_t>(to_table(score, ply));
    e.depth      = static_cast<int8_t>(std::clamp(depth, -1, 127));
    e.bound      = bound;
    e.generation = generation_;
}

}  // namespace full
