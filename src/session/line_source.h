// Where commands come from: whole lines, one at a time. The command loop reads nothing else,
// so a front end can feed it from standard input, from a file, or from a reader thread.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Stores the next line, without its line end, in its argument and returns true; returns
// false at the end of the input.
using LineSource = std::function<bool(std::string&)>;

// Longest line kept; the rest of a longer line is read and dropped, so that no input can
// make a line grow without bound.
constexpr std::size_t MAX_LINE_CHARS = 65536;

// Reads `line` from `file` (see LineSource). A last line without a line end still counts.
bool read_line(std::FILE* file, std::string& line);

// A source reading whole lines from `file`, which must outlive it.
LineSource file_line_source(std::FILE* file);
