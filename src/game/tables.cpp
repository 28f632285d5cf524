// The session's search tables and their seeding from the masters' book.
#include "game/tables.h"

#include "book/book_import.h"
#include "game/game.h"
#include "search/hash_table.h"

#include <cstdio>

void resize_hash_table(int32_t kb) {
    // The size in bytes wraps as a 32-bit unsigned value: a negative size asks for almost
    // 4 GB.
    const uint32_t bytes   = static_cast<uint32_t>(kb) * 1024u;
    const uint32_t entries = bytes / 12u;
    release_hash_table(hash_table);
    const bool too_large = uint64_t{entries} * 12u > MAX_HASH_TABLE_BYTES;
    if (too_large || allocate_hash_table(hash_table, entries) != 0) {
        std::fputs("Insufficient Memory Error!\nPlease use smaller hashtables.\n", stdout);
        allocate_hash_table(hash_table, DEFAULT_HASH_ENTRIES);
        std::fputs("Hashtables has been set to default.\n", stdout);
    }
    std::printf("%d KB alocated for hash tables\n", kb);
    if (flags.startup_complete) {
        reimport_masters_book();
        std::fputs("\n", stdout);
    }
    std::fflush(stdout);
}

void reimport_masters_book() {
    if (import_masters_book(flags.emotion_random ? &random_generator : nullptr)) {
        new_game();
    }
}
