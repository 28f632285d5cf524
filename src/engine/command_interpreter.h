// The command interpreter: the command loop over whole lines, dispatch through the command
// table, argument readers, the command log, move entry and the file commands.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "game/line_source.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Reads lines from `source` and interprets every word of each as a command (or a move) with
// its arguments taken from the rest of the same line, until the source ends,
// `flags.quit_requested` is set, or, with `stop_at_quit`, the word "quit" has been run.
// Standard input and the settings file both go through here.
void run_command_lines(const LineSource& source, bool stop_at_quit);

// Interprets the commands of one line; returns true when the loop has to stop (see above).
bool interpret_line(const std::string& line, bool stop_at_quit);

// Interprets one command word read from `stream`; the command reads its arguments from the
// same stream (a line of its own under run_command_lines). May lower-case the word in place;
// "quit" is never changed. Prints "Unknown command" for a word that is neither a command it
// handles nor a move.
void interpret_command(std::FILE* stream, char* word);
