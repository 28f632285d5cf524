// The console's "help" text: the commands a person at the keyboard needs, in a few lines.
#pragma once

#include <cstdio>
#include <string_view>

// The help text, lines ending in '\n', each short enough for an 80-column terminal.
std::string_view console_help_text();

// "help": prints the help text; returns 1.
int help_command(std::FILE* stream);
