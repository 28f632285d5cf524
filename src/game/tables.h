// The search tables of the session: their size as the user sets it, and the masters' book
// that seeds the designed search's table.
#pragma once

#include "search/engine_search.h"

#include <cstdint>
#include <string>

// Largest search table "sethashtable" tries to allocate; a larger request is answered as
// an allocation failure, so that a mistyped size cannot exhaust the machine.
constexpr uint64_t MAX_HASH_TABLE_BYTES = uint64_t{1} << 31;

// "sethashtable" and "memory": the tables get `kb` kilobytes (search/engine_search.h: the
// table of the search in use gets them, the other stays at its minimum). A table that cannot
// be allocated falls back to its default size with the "Insufficient Memory" messages. Prints
// the size message and, once start-up is complete, re-imports the masters' book (which
// starts a new game). The messages go to `messages` (core/messages.h).
void resize_hash_table(int32_t kb, std::string* messages = nullptr);

// Largest table a front end's "memory" may ask for, in megabytes (as UCI's Hash).
constexpr int32_t MAX_MEMORY_TABLE_MB = 32768;

// "memory": as resize_hash_table up to MAX_HASH_TABLE_BYTES; a larger size (at most
// MAX_MEMORY_TABLE_MB) is halved until a table of it can be had, and the size obtained is
// the one reported.
void resize_memory_table(int32_t kb, std::string* messages = nullptr);

// Replays the masters' book into the designed search's table and, when the book file was read,
// starts a new game (the import's draws keep the random generator where a game per line leaves
// it). In UCI mode only while the designed search is in use: its table is filled when it is
// selected.
void reimport_masters_book(std::string* messages = nullptr);

// Makes `kind` the search that plays (`flags.full_search`): its table gets the budget, the
// other shrinks to its minimum. A designed table that grows back is filled with the masters'
// moves again, silently, once start-up is complete. False when the table fell back to its
// default size.
bool select_search(SearchKind kind);
