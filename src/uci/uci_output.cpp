// UCI lines go through the input queue's output channel when one is connected, so that they
// never interleave with the lines the reading thread writes.
#include "uci/uci_output.h"

#include "game/search_input.h"
#include "protocol/input_queue.h"

#include <cstdio>

void write_uci_line(std::string_view text) {
    if (OutputChannel* channel = protocol_output()) {
        channel->write_line(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
