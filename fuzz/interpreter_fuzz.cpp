// Fuzz target for the command interpreter: every input is a command stream, read word by
// word as the command loop reads standard input, by a fresh engine each time (see
// tests/fuzz/command_stream_runner.h for the guards that keep searches short, and
// fuzz_directory.cpp for the working directory and the guarded fopen).
#include "fuzz/command_stream_runner.h"

#include <cstddef>
#include <cstdint>

void begin_fuzz_input();  // fuzz_directory.cpp
void end_fuzz_input();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    begin_fuzz_input();
    command_stream::start_fresh_engine();
    command_stream::run_command_bytes(data, size);
    end_fuzz_input();
    return 0;
}
