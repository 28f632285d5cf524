// Start-up and the command loop.
#pragma once

#include <cstdio>

// Runs start-up, then reads commands from `input` until "quit" or its end. Returns 0.
int run_engine(std::FILE* input);
