// The engine's options an XBoard front end can show in its engine options dialog (those of
// options/options.h with an XBoard name), announced as "feature option=..." lines and set by
// "option NAME=VALUE".
#pragma once

#include "options/options.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The "feature option=..." line of `option` (one that XBoard offers), its value in force shown.
std::string xboard_option_feature(const Option& option);

// Prints one "feature option=..." line per option XBoard offers.
void print_option_features();

// Applies "NAME=VALUE" (the text after "option") and prints the setter's messages. An
// unknown name or a value the option cannot take changes nothing and is answered with
// "Error (what the option takes): option NAME=VALUE"; false then.
bool apply_xboard_option(std::string_view text);

// "option NAME=VALUE": the rest of the line is read and applied. Returns 1.
int option_command(std::FILE* stream);

// The hash table size in kilobytes for "memory N": N MB, at most MAX_MEMORY_TABLE_MB.
int32_t memory_kilobytes(int32_t megabytes);
