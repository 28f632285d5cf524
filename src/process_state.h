// The one place where the process-wide state is defined: a handful of grouped instances,
// each declared in the header of the layer that owns it.
//   game, flags, random_generator   session/game.h       the session
//   search_state                    search/search_state.h  the search
//   hash_table                      search/hash_table.h  the search (seeded by the book import)
//   book_state                      book/book_state.h    the book
//   key_table                       board/keys.h         constant after start-up
// Only start-up, tools and tests include this header, to reset everything at once.
#pragma once

#include "board/keys.h"
#include "book/book_state.h"
#include "core/names.h"
#include "search/hash_table.h"
#include "search/search_state.h"
#include "session/game.h"

// Puts every instance above into its start-up state (key table filled from state 1, the
// generator left after the fill, default search table allocated, settings at their start-up
// values, empty book, a new game with its history started). Used by tests and tools.
void reset_process_state();
