// The command log and the argument readers that write to it: the console, XBoard and UCI
// commands all log what they read.
#pragma once

#include <cstdint>
#include <cstdio>

// Appends one line to the command log: the file is opened in append mode, the text and a
// line end are written and the file is closed again. A log that cannot be opened is skipped.
void log_command_line(const char* text);

// Reads the next word argument (at most 255 characters, the rest of a longer word dropped)
// into `buffer` of ARGUMENT_WORD_CHARS + 1 bytes and logs it. Returns 0, or -1 at the end of
// the stream (buffer empty, nothing logged).
int read_word_argument(std::FILE* stream, char* buffer);

// Reads a number argument and logs it ("%d"). Returns 0, or -1 when no number stands there:
// `value` is left as it was, the text stays in the stream, and a sign that was consumed is
// logged on its own.
int read_number_argument(std::FILE* stream, int32_t& value);
