// The search table: allocation, store and ordering bonus.
#include "search/hash_table.h"

#include <cstring>
#include <new>

#include "board/make_move.h"
#include "process_state.h"

int allocate_hash_table(HashTable& table, uint32_t entry_count) {
    release_hash_table(table);
    if (entry_count == 0) {
        return 0;
    }
    Move* block = new (std::nothrow) Move[entry_count];
    if (block == nullptr) {
        return -1;
    }
    std::memset(static_cast<void*>(block), 0xFF, static_cast<std::size_t>(entry_count) * sizeof(Move));
    table.entries     = block;
    table.entry_count = entry_count;
    return 0;
}

void release_hash_table(HashTable& table) {
    delete[] table.entries;
    table.entries     = nullptr;
    table.entry_count = 0;
}
