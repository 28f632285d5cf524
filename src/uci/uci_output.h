// The UCI layer's output: one line at a time, through the protocol's output channel.
#pragma once

#include <string_view>

// Writes one UCI line through the protocol's output channel (standard output without one).
void write_uci_line(std::string_view text);
