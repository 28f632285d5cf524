// The full search's transposition table: per position key the best move, a score with its
// bound, and the depth it was searched to. Mate scores are stored relative to the node.
// Search threads share one table without locks: a slot is two words written one at a time,
// the data and the key mixed with the data, so that a slot torn by two threads writing it at
// once fails the key check and is read as empty.
#pragma once

#include "board/move.h"
#include "strong/limits.h"
#include "strong/threads/thread_pool.h"
#include "strong/tt/large_pages.h"

#include <cstdint>
#include <vector>

namespace full {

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
    // With a pool (may be null) its workers and the calling thread empty a part each.
    int resize_mb(int megabytes, ThreadPool* pool);
    void clear(ThreadPool* pool = nullptr);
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

    // One slot: `check` is the key exclusive-or the data. Either word may be written by
    // another thread between the reads of the two; a read takes the data only when the pair
    // gives back the key asked for.
    struct Slot {
        uint64_t check = 0;
        uint64_t data  = 0;
    };
    static void write_slot(Slot& slot, uint64_t key, uint64_t data);
    static bool read_slot(const Slot& slot, uint64_t key, uint64_t& data);

  private:
    static_assert(sizeof(Slot) == 16);
    std::vector<Slot, LargePageAllocator<Slot>> entries_;
    uint64_t mask_      = 0;
    uint8_t generation_ = 0;
};

}  // namespace full
