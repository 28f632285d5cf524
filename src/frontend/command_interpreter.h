// The command interpreter: dispatch through the command table, argument readers, the
// command log, move entry, the engine's reply, hints and the file commands.
#pragma once

#include <cstdio>

// Interprets one command word read from `stream`; the command reads its arguments from the
// same stream. May lower-case the word in place; "quit" is never changed.
void interpret_command(std::FILE* stream, char* word);

// Appends one line to the command log.
void log_command_line(const char* text);
