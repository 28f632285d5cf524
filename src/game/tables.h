// The search tables of the session: their size as the user sets it, and the masters' book
// that seeds the designed search's table.
#pragma once

#include <cstdint>

// Largest search table "sethashtable" tries to allocate; a larger request is answered as
// an allocation failure, so that a mistyped size cannot exhaust the machine.
constexpr uint64_t MAX_HASH_TABLE_BYTES = uint64_t{1} << 31;

// Replaces the search table by one of `kb` kilobytes (the default table when that cannot be
// allocated), prints the size message and, once start-up is complete, re-imports the
// masters' book (which starts a new game).
void resize_hash_table(int32_t kb);

// Replays the masters' book into the search table and, when the book file was read, starts
// a new game (the import's draws keep the random generator where a game per line leaves it).
void reimport_masters_book();
