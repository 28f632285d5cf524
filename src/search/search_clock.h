// The processor clock of the search, in milliseconds.
#pragma once

#include <cstdint>

// Monotonic clock in milliseconds (low 32 bits).
uint32_t processor_clock();

// Restarts the search clock: `search_start_clock` = processor_clock().
void start_search_clock();

// (processor_clock() - search_start_clock) * time_scale / 1000: centiseconds.
int32_t elapsed_centiseconds();
