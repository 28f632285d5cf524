// Where commands come from: whole lines, one at a time. The command loop reads nothing else,
// so a front end can feed it from standard input, from a file, or from a reader thread.
#pragma once

#include "core/line_limits.h"

#include <cstdio>
#include <functional>
#include <string>

// Stores the next line, without its line end, in its argument and returns true; returns
// false at the end of the input. A line too long to take is given as OVERLONG_LINE.
using LineSource = std::function<bool(std::string&)>;

// Reads `line` from `file` (see LineSource). A last line without a line end still counts; a
// line longer than MAX_LINE_CHARS is read to its end and given as OVERLONG_LINE.
bool read_line(std::FILE* file, std::string& line);

// A source reading whole lines from `file`, which must outlive it.
LineSource file_line_source(std::FILE* file);
