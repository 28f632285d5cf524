// The full search's transposition table: per position key the best move, a score with its
// bound, and the depth it was searched to. Mate scores are stored relative to the node.
#pragma once

#include "board/move.h"
#include "search/full/large_pages.h"

#include <cstdint>
#include <vector>

namespace full {

constexpr int MATE_SCORE = 32000;  // mate at the root; mate in n plies scores MATE_SCORE - n
constexpr int MATE_BOUND = MATE_SCORE - 1000;  // scores beyond this are mates
constexpr int INFINITE   = MATE_SCORE + 1;

enum Bound : uint8_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

struct TableHit {
    bool found = false;
    Move move{};
    bool has_move = false;
    int score     = 0;  // relative to the probing node
    int depth     = 0;
    Bound bound   = BOUND_NONE;
};

class TranspositionTable {
  public:
    explicit TranspositionTable(int megabytes = 16);
    // Resizes to the largest power of two of slots within `megabytes` (1..32768), emptied; when
    // that memory cannot be had, halves the size until it can. Returns the megabytes taken.
    int resize_mb(int megabytes);
    void clear();
    void new_search() { ++generation_; }
    TableHit probe(uint64_t key, int ply) const;
    // Asks the processor to fetch the slot of `key` ahead of its probe.
    void prefetch(uint64_t key) const { __builtin_prefetch(&entries_[key & mask_]); }
    void store(uint64_t key, int ply, const Move* move, int score, int depth, Bound bound);
    // Per mille of a sample of slots written during the current search.
    int used_permille() const;

    // Score conversions between "mate in n from the root" and "from this node".
    static int to_table(int score, int ply);
    static int from_table(int score, int ply);

  private:
    struct Entry {
        uint64_t key;
        uint16_t move;
        int16_t score;
        int8_t depth;
        uint8_t bound;
        uint8_t generation;
        uint8_t unused;
    };
    static_assert(sizeof(Entry) == 16);
    std::vector<Entry, LargePageAllocator<Entry>> entries_;
    uint64_t mask_      = 0;
    uint8_t generation_ = 0;
};

}  // namespace full
