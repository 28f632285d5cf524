// The session's search tables and their seeding from the masters' book.
#include "game/tables.h"

#include "book/book_import.h"
#include "core/messages.h"
#include "game/game.h"
#include "search/engine_search.h"

#include <algorithm>
#include <string>

void resize_hash_table(int32_t kb, std::string* messages) {
    // The size in bytes wraps as a 32-bit unsigned value: a negative size asks for almost
    // 4 GB.
    const uint32_t bytes   = static_cast<uint32_t>(kb) * 1024u;
    const uint32_t entries = bytes / 12u;
    const bool too_large   = uint64_t{entries} * 12u > MAX_HASH_TABLE_BYTES;
    if (search_engines.in_use() == SearchKind::FULL && !too_large) {
        // The full search keeps the largest table it could have, and says how large.
        if (!search_engines.set_table_bytes(uint64_t{entries} * 12u)) {
            put_message(messages, "Insufficient Memory Error!\nPlease use smaller hashtables.\n");
            kb = static_cast<int32_t>(search_engines.table_bytes() / 1024);
        }
    } else if (too_large || !search_engines.set_table_bytes(uint64_t{entries} * 12u,
                                                            SearchEngines::Shortfall::NOTHING)) {
        put_message(messages, "Insufficient Memory Error!\nPlease use smaller hashtables.\n");
        search_engines.set_default_table();
        put_message(messages, "Hashtables has been set to default.\n");
    }
    put_message(messages, std::to_string(kb) + " KB alocated for hash tables\n");
    if (flags.startup_complete) {
        reimport_masters_book(messages);
        put_message(messages, "\n");
    }
}

void resize_memory_table(int32_t kb, std::string* messages) {
    const uint64_t asked = uint64_t{static_cast<uint32_t>(std::max<int32_t>(kb, 1))} * 1024;
    if (asked <= MAX_HASH_TABLE_BYTES) {
        resize_hash_table(kb, messages);
        return;
    }
    // The largest table that can be had (halving), kept as it was obtained.
    const uint64_t bytes = std::min<uint64_t>(asked, uint64_t{MAX_MEMORY_TABLE_MB} << 20) / 12 * 12;
    search_engines.set_table_bytes(bytes);
    put_message(messages,
                std::to_string(static_cast<int32_t>(search_engines.table_bytes() / 1024)) +
                    " KB alocated for hash tables\n");
    if (flags.startup_complete) {
        reimport_masters_book(messages);
        put_message(messages, "\n");
    }
}

void reimport_masters_book(std::string* messages) {
    if (flags.protocol == ProtocolMode::UCI && flags.full_search) {
        return;
    }
    if (import_masters_book(flags.emotion_random ? &random_generator : nullptr, messages)) {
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
        std::string unshown;
        import_masters_book(nullptr, &unshown);
    }
    return sized;
}
