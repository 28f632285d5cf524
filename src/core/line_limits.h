// The longest input line the engine takes, shared by every reader of command lines.
#pragma once

#include <cstddef>
#include <string_view>

// Longest line taken whole: far beyond a UCI position command with the longest game the
// move text holds. A longer line is read to its end and refused whole (no part of it is
// acted on), so that no input can make a line grow without bound.
constexpr std::size_t MAX_LINE_CHARS = std::size_t{1} << 20;

// What a reader gives in place of a line longer than MAX_LINE_CHARS: a line end, which no
// line holds, so it cannot be mistaken for one.
constexpr std::string_view OVERLONG_LINE = "\n";
