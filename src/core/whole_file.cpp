// Whole-file writing: a temporary file beside the target, renamed over it once complete.
#include "core/whole_file.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Flushes and closes `file`; true when `write` succeeded and the stream saw no error.
bool close_written(std::FILE* file, bool written) {
    written = std::fflush(file) == 0 && written;
    written = std::ferror(file) == 0 && written;
    return std::fclose(file) == 0 && written;
}

// A file of a fresh name beside `target`, opened for writing; its name in `name`.
std::FILE* open_temporary(const std::string& target, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".new-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        // "x": never take over a file that already exists under this name.
        if (std::FILE* file = std::fopen(name.c_str(), "wx")) {
            return file;
        }
        std::error_code error;
        if (!fs::exists(name, error)) {
            return nullptr;  // the directory takes no file (full, read-only, missing)
        }
    }
    return nullptr;
}

bool write_in_place(const char* name, const std::function<bool(std::FILE*)>& write) {
    std::FILE* file = std::fopen(name, "w");
    if (file == nullptr) {
        return false;
    }
    const bool written = write(file);
    return close_written(file, written);
}

}  // namespace

bool write_whole_file(const char* name, const std::function<bool(std::FILE*)>& write) {
    std::error_code error;
    const fs::file_status status = fs::status(name, error);  // of what a link names
    const bool exists            = !error && fs::exists(status);
    if (exists && !fs::is_regular_file(status)) {
        return write_in_place(name, write);  // /dev/null, /dev/stdout, a pipe
    }
    std::string target = name;
    if (fs::is_symlink(target, error)) {
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (error) {
            return false;
        }
        target = resolved.string();
    }
    std::string temporary;
    std::FILE* file = open_temporary(target, temporary);
    if (file == nullptr) {
        return false;
    }
    const bool written = write(file);
    if (!close_written(file, written)) {
        std::remove(temporary.c_str());
        return false;
    }
    if (exists) {
        fs::permissions(temporary, status.permissions(), error);
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool append_whole_text(const char* name, const char* text) {
    std::FILE* file = std::fopen(name, "a");
    if (file == nullptr) {
        return false;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);  // straight to the descriptor: nothing left over
    const long length      = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    const std::size_t size = std::strlen(text);
    bool written           = std::fwrite(text, 1, size, file) == size;
    written                = std::fflush(file) == 0 && written;
    if (!written && length >= 0) {
        // Part of the line may be on the disk: take it back, so that the log holds lines only.
        std::clearerr(file);
        [[maybe_unused]] const int cut = ftruncate(fileno(file), length);
    }
    return close_written(file, written);
}
