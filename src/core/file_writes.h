// Whether the engine may write its own files (the settings file, the logs, the game record,
// the normalised book) in the working directory. A UCI engine writes nothing a GUI did not ask
// for; the console and XBoard keep their files. Until the first command line tells which
// protocol the session speaks, writes wait in order and are then made or dropped.
#pragma once

#include <functional>

enum class FileWrites {
    ON,        // written at once
    DEFERRED,  // kept, in order, until the mode is settled
    OFF,       // never written
};

FileWrites file_writes();

// Settles the mode: ON makes the writes kept so far, in order; OFF drops them.
void set_file_writes(FileWrites mode);

// Makes `write` now, keeps it for later or drops it, as the mode says.
void write_file_when_allowed(std::function<void()> write);
