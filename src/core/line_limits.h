// The longest input line the engine keeps, shared by every reader of command lines.
#pragma once

#include <cstddef>

// Longest line kept (a UCI position command with a whole long game fits); the rest of a
// longer line is read and dropped, so that no input can make a line grow without bound.
constexpr std::size_t MAX_LINE_CHARS = 65536;
