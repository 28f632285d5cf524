// "go" under UCI.
#pragma once

#include "uci/uci_commands.h"

// Searches the game position under the limits of "go" and prints "bestmove" (after the info
// lines of the search; see uci_search.cpp).
void run_uci_go(const UciGo& go);
