// The console's "help" text: the commands a person at the keyboard needs, in a few lines.
#pragma once

#include <cstdio>
#include <string>

// The help text (the Elo range that of the strength limit), lines ending in '\n', each
// short enough for an 80-column terminal.
const std::string& console_help_text();

// "help": prints the help text; returns 1.
int help_command(std::FILE* stream);
