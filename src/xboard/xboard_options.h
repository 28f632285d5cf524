// The engine's settings an XBoard front end can show in its engine options dialog: the
// search choice, the style and the table size, announced as "feature option=..." lines and
// set by "option NAME=VALUE".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

// Prints one "feature option=..." line per setting, with the value in force as its default.
void print_option_features();

// Applies "NAME=VALUE" (the text after "option"); false for an unknown name or a value the
// setting cannot take, which then changes nothing.
bool apply_xboard_option(std::string_view text);

// "option NAME=VALUE": the rest of the line is read and applied. Returns 1.
int option_command(std::FILE* stream);

// The hash table size in kilobytes for "memory N": N MB, at most MAX_MEMORY_TABLE_MB.
int32_t memory_kilobytes(int32_t megabytes);
