// The one reset of the whole process. Each layer defines its own state beside its code and
// a reset of its own; this calls all of them in their fixed order:
//   key_table                       board/keys.h           constant after start-up
//   search_state, hash_table        search/                the designed search
//   search_engines                  search/engine_search.h both searches and the table budget
//   book_state                      book/book_state.h      the book and its file name
//   game, flags, random_generator   game/game.h            the session
//   search_input                    game/search_input.h    the protocol input of searches
//   uci_settings, option_values     uci/uci_options.h      the UCI front end and the options
// Start-up, tools and tests include this header, to reset everything at once.
#pragma once

#include "board/keys.h"
#include "book/book_state.h"
#include "core/names.h"
#include "game/game.h"
#include "game/search_input.h"
#include "search/engine_search.h"
#include "search/hash_table.h"
#include "search/search_state.h"
#include "uci/uci_options.h"

// Puts every instance above into its start-up state (key table filled from state 1, the
// generator left after the fill, default search table allocated, settings at their start-up
// values, empty book, no protocol input connected, the UCI options at their defaults, a new
// game with its history started). Used by tests and tools.
void reset_process_state();
