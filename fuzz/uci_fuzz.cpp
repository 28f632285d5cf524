// Fuzz target for the UCI front end: every input is a stream of UCI lines (position, go,
// setoption, ponderhit, stop, isready in any order and any form) sent to a fresh engine in
// UCI mode (see tests/fuzz/uci_stream_runner.h for the guards that keep searches short).
#include "fuzz/uci_stream_runner.h"

#include <cstddef>
#include <cstdint>

void begin_fuzz_input();  // fuzz_directory.cpp
void end_fuzz_input();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    begin_fuzz_input();
    uci_stream::start_fresh_uci_engine();
    uci_stream::run_uci_bytes(data, size);
    end_fuzz_input();
    return 0;
}
