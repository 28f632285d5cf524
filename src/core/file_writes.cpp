// The engine's own file writes, made, kept or dropped by the mode.
#include "core/file_writes.h"

#include <utility>
#include <vector>

namespace {

FileWrites mode = FileWrites::ON;
std::vector<std::function<void()>> kept;

}  // namespace

FileWrites file_writes() {
    return mode;
}

void set_file_writes(FileWrites new_mode) {
    mode = new_mode;
    if (new_mode == FileWrites::DEFERRED) {
        return;
    }
    std::vector<std::function<void()>> writes;
    // Emptying `kept` before any write runs means that a write calling back into this module
    // cannot change the list being walked. With ON already set, such a nested write is made at
    // once. With OFF the list is simply destroyed on return.
    writes.swap(kept);
    if (new_mode == FileWrites::ON) {
        for (const auto& write : writes) {
            write();
        }
    }
}

void write_file_when_allowed(std::function<void()> write) {
    switch (mode) {
    case FileWrites::ON:
        write();
        break;
    case FileWrites::DEFERRED:
        kept.push_back(std::move(write));
        break;
    case FileWrites::OFF:
        break;
    }
}
