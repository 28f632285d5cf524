// The search table: allocation, store and ordering bonus.
#include "search/hash_table.h"

#include "board/keys.h"

#include <cstring>
#include <new>
#include <utility>

HashTable hash_table;

int allocate_hash_table(HashTable& table, uint32_t entry_count) {
    if (table.entries != nullptr && table.entry_count == entry_count) {
        // A block of that size already: emptied in place.
        std::memset(static_cast<void*>(table.entries), 0xFF,
                    static_cast<std::size_t>(entry_count) * sizeof(Move));
        return 0;
    }
    release_hash_table(table);
    if (entry_count == 0) {
        return 0;
    }
    std::unique_ptr<Move[]> block(new (std::nothrow) Move[entry_count]);
    if (block == nullptr) {
        return -1;
    }
    std::memset(static_cast<void*>(block.get()), 0xFF,
                static_cast<std::size_t>(entry_count) * sizeof(Move));
    table.entries     = block.get();
    table.block       = std::move(block);
    table.entry_count = entry_count;
    return 0;
}

void release_hash_table(HashTable& table) {
    table.block.reset();
    table.entries     = nullptr;
    table.entry_count = 0;
}

namespace {

// The four square bytes of a move as one number; with the promotion byte they identify it.
inline uint32_t squares_of(const Move& move) {
    uint32_t squares = 0;
    std::memcpy(&squares, &move, sizeof squares);
    return squares;
}

}  // namespace

void add_order_bonus(MoveList& list, const Move& best) {
    // An empty table entry (from_file -1) and a zeroed best move (a1 to a1) match nothing
    // the generator makes; skip the scan for them.
    if (best.from_file < 0 || (best.from_file == best.to_file && best.from_rank == best.to_rank)) {
        return;
    }
    const uint32_t squares = squares_of(best);
    for (int i = 0; i < list.count; ++i) {
        if (squares_of(list.moves[i]) == squares && list.moves[i].promotion == best.promotion) {
            list.moves[i].order_key = static_cast<uint8_t>(list.moves[i].order_key + 20);
            return;
        }
    }
}

Move* hash_entry(const Position& pos) {
    if (hash_table.entry_count == 0) {
        return nullptr;
    }
    return hash_entry_for_key(position_key(pos.board));
}

Move* hash_entry_for_key(uint32_t key) {
    if (hash_table.entry_count == 0) {
        return nullptr;
    }
    return &hash_table.entries[key % hash_table.entry_count];
}

void hash_store_entry(Move* entry, const Move& move) {
    if (entry != nullptr && entry->depth <= move.depth) {
        *entry = move;
    }
}

void hash_bonus_entry(const Move* entry, MoveList& list) {
    if (entry == nullptr) {
        return;
    }
    add_order_bonus(list, *entry);
}

void hash_store(const Position& pos, const Move& move) {
    hash_store_entry(hash_entry(pos), move);
}

void hash_bonus(const Position& pos, MoveList& list) {
    hash_bonus_entry(hash_entry(pos), list);
}
