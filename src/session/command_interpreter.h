// The command interpreter: the command loop over whole lines, dispatch through the command
// table, argument readers, the command log, move entry and the file commands.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "session/line_source.h"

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

// Whether `move` is one of the legal moves in `list` of position `pos`: the first entry with
// the same squares counts, unless `move` is a pawn's move to the first or last rank without
// a promotion piece (rook, knight, bishop or queen); the list's promotion pieces are never
// compared. Returns 1 or 0.
int is_move_in_list(const Position& pos, const MoveList& list, const Move& move);

// The "setboard" command: reads the FEN fields from `stream` and sets the game up from them,
// or reports the refusal.
void setboard_command(std::FILE* stream);
