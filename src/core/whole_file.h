// Files written whole or not at all. A file that is rewritten (a board, a game, the record of
// the game, the settings file, an emptied log) is written to a temporary file beside it, which
// replaces it only once every byte is written, flushed and closed; a failure leaves the old
// file as it was. A log line is appended whole or not at all.
#pragma once

#include <cstdio>
#include <functional>

// Writes `name` through `write`, which gets an open file and returns false when it could not
// write everything (errors of the stream itself are caught as well). Returns whether the file
// now holds exactly what `write` wrote. A name that is a symbolic link replaces the file it
// points to; a name that is not a regular file (a device such as /dev/null, a pipe) is written
// in place, as nothing can be put in its stead. A new file gets the permissions fopen gives
// one, a replaced file keeps its own.
bool write_whole_file(const char* name, const std::function<bool(std::FILE*)>& write);

// Appends `text` to `name` (created when missing): all of it, or, when the disk takes only part
// of it, nothing (the file is cut back to its old length). Returns whether it was appended.
bool append_whole_text(const char* name, const char* text);
