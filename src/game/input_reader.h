// Reading words, numbers and file names from a command stream (standard input or the
// settings file). Every reader is bounded by its buffer and never reads past the end of
// the stream. Like the C library's "%s" and "%d", a reader leaves the white space that
// ends its item in the stream.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int COMMAND_WORD_CHARS  = 259;
constexpr int ARGUMENT_WORD_CHARS = 255;
constexpr int FILE_NAME_CHARS     = 259;

// Reads the next whitespace-separated word into `buffer` (capacity + 1 bytes). A longer
// word is cut to `capacity` characters and the rest of it is discarded. Returns 0, or -1
// at the end of the stream with an empty buffer.
int read_word(std::FILE* stream, char* buffer, int capacity);

// Reads a decimal integer ("%d" style: leading whitespace, optional sign, digits). Returns
// 0 and stores the value (clamped to the range of `int32_t`), or -1 when no number stands
// there; then the characters that are not a number stay in the stream.
int read_number(std::FILE* stream, int32_t& value);

// As above; on failure `sign_read` receives the sign character ('+' or '-') that was
// consumed before the missing digits, or 0 when nothing was consumed. `value` is left
// untouched on failure.
int read_number(std::FILE* stream, int32_t& value, char& sign_read);

// Reads a file name into `buffer` (capacity + 1 bytes). A name that begins with a double
// quote runs to the next double quote, white space included; the quotes are dropped and
// the stream continues after the closing one. A name without a quote is one word. Longer
// names are cut to `capacity` characters and the rest of the name is discarded. Returns 0,
// or -1 at the end of the stream with an empty buffer.
int read_file_name_argument(std::FILE* stream, char* buffer, int capacity);

// Discards the characters up to and including the next line end (or to the end of the
// stream).
void skip_rest_of_line(std::FILE* stream);
