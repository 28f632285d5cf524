// The search's table of best moves. `entry_count` entries of 12 bytes, one block, every byte
// 0xFF when empty (depth -1, from_file -1: matches no move). Entry of a position: its key
// mod `entry_count`. A store replaces an entry unless the entry's depth is greater. Moves
// only: the table never supplies scores or cut-offs. The table owns its block; it is
// allocated at start-up and by "sethashtable".
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <cstdint>
#include <memory>

constexpr uint32_t DEFAULT_HASH_ENTRIES = 65536;

struct HashTable {
    std::unique_ptr<Move[]> block;
    Move* entries;  // block.get(), or nullptr without entries
    uint32_t entry_count;
};

// The process's table of best moves.
extern HashTable hash_table;

// Allocates `entry_count` entries filled with 0xFF, releasing the old block first (a block
// of that size already there is only filled again). Returns 0, or -1 when the allocation
// failed (the table then has no entries).
int allocate_hash_table(HashTable& table, uint32_t entry_count);
void release_hash_table(HashTable& table);

// Stores all 12 bytes of `move` in the entry of `pos` unless that entry's depth is greater
// (an entry of depth 255 from the book import is therefore never replaced by the search).
// Does nothing when the table has no entries.
void hash_store(const Position& pos, const Move& move);

// Adds 20 to the key of the first move in `list` that equals the position's entry.
void hash_bonus(const Position& pos, MoveList& list);

// The entry of `pos` in the process-wide table (its key mod `entry_count`), or nullptr when
// the table has no entries. The search looks it up once per node and reuses it.
Move* hash_entry(const Position& pos);
// The same for a position whose key (position_key of its board) is already known.
Move* hash_entry_for_key(uint32_t key);

// Adds 20 to the `order_key` of the first move in `list` whose squares and promotion equal
// those of `best`; the ordering bonus of both the table and the per-ply best moves.
void add_order_bonus(MoveList& list, const Move& best);

// `hash_store` and `hash_bonus` on an entry found with `hash_entry`; nullptr does nothing.
void hash_store_entry(Move* entry, const Move& move);
void hash_bonus_entry(const Move* entry, MoveList& list);
