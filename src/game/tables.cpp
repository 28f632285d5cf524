// The session's search tables and their seeding from the masters' book.
#include "game/tables.h"

#include "book/book_import.h"
#include "core/silent_output.h"
#include "game/game.h"
#include "search/engine_search.h"

#include <algorithm>
#include <cstdio>

void resize_hash_table(int32_t kb) {
    // The size in bytes wraps as a 32-bit unsigned value: a negative size asks for almost
    // 4 GB.
    const uint32_t bytes   = static_cast<uint32_t>(kb) * 1024u;
    const uint32_t entries = bytes / 12u;
    const bool too_large   = uint64_t{entries} * 12u > MAX_HASH_TABLE_BYTES;
    if (too_large || !search_engines.set_table_bytes(uint64_t{entries} * 12u)) {
        std::fputs("Insufficient Memory Error!\nPlease use smaller hashtables.\n", stdout);
        search_engines.set_default_table();
        std::fputs("Hashtables has been set to default.\n", stdout);
    }
    std::printf("%d KB alocated for hash tables\n", kb);
    if (flags.startup_complete) {
        reimport_masters_book();
        std::fputs("\n", stdout);
    }
    std::fflush(stdout);
}

void resize_memory_table(int32_t kb) {
    const uint64_t asked = uint64_t{static_cast<uint32_t>(std::max<int32_t>(kb, 1))} * 1024;
    if (asked <= MAX_HASH_TABLE_BYTES) {
        resize_hash_table(kb);
        return;
    }
    uint64_t bytes = std::min<uint64_t>(asked, uint64_t{MAX_MEMORY_TABLE_MB} << 20) / 12 * 12;
    while (!search_engines.set_table_bytes(bytes) && bytes > MAX_HASH_TABLE_BYTES) {
        bytes = bytes / 2 / 12 * 12;
    }
    if (bytes <= MAX_HASH_TABLE_BYTES) {
        resize_hash_table(static_cast<int32_t>(MAX_HASH_TABLE_BYTES / 1024));  // as large as ever
        return;
    }
    std::printf("%d KB alocated for hash tables\n", static_cast<int32_t>(bytes / 1024));
    if (flags.startup_complete) {
        reimport_masters_book();
        std::fputs("\n", stdout);
    }
    std::fflush(stdout);
}

void reimport_masters_book() {
    if (flags.protocol == ProtocolMode::UCI && flags.full_search) {
        return;
    }
    if (import_masters_book(flags.emotion_random ? &random_generator : nullptr)) {
        new_game();
    }
}

bool select_search(SearchKind kind) {
    const bool changed = search_engines.in_use() != kind;
    flags.full_search  = kind == SearchKind::FULL ? 1 : 0;
    const bool sized   = search_engines.select(kind);
    if (changed && kind == SearchKind::DESIGNED && flags.startup_complete) {
        // The designed table grew back empty: the masters' moves go in again. The import
        // never touches the game, and nothing of it is shown.
        run_silently([] { import_masters_book(nullptr); });
    }
    return sized;
}
