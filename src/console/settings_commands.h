// The settings commands: display and sound switches, the level commands with their lock,
// quiescence, the book, the playing style and the size of the search table. Each handler
// reads and logs its arguments from the command's stream, then returns 1 when the command
// word counts as handled and 0 when the interpreter is to answer "Unknown command".
// A refused or failed command still consumes and logs its arguments and changes nothing.
#pragma once

#include <cstdint>
#include <cstdio>

// "visualthinking", "sound", "levellock": "on" or "off" set their flag.
int visual_thinking_command(std::FILE* stream);
int sound_command(std::FILE* stream);
int level_lock_command(std::FILE* stream);

// Level commands, refused with "level locked!" while the level is locked.
int level_mode_command(std::FILE* stream);
int nodes_command(std::FILE* stream);
int depth_command(std::FILE* stream);
int level_command(std::FILE* stream);

// Refused silently while the level is locked.
int quiescent_search_command(std::FILE* stream);
int use_book_command(std::FILE* stream);
int emotion_command(std::FILE* stream);
int emotion_random_command(std::FILE* stream);

// "sethashtable": a new table of the given size in KB, re-seeded from the masters' book
// once start-up is complete.
int set_hash_table_command(std::FILE* stream);

// Time of a "level" base field ("minutes" or "minutes:seconds") in centiseconds, clamped
// to the 32-bit range. Returns 0, or -1 when the field does not begin with a number
// (`centiseconds` then unchanged).
int parse_level_base(const char* field, int32_t& centiseconds);

// "searchmode full|designed": selects the search; any other word is no command.
int searchmode_command(std::FILE* stream);
