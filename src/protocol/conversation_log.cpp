// The conversation log: one file, shared by the reading thread and the writers.
#include "protocol/conversation_log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

// Guards the file, its path and every change of the flag. Writers may already hold the output
// channel's or the input queue's mutex, so nothing done under this one may take either.
std::mutex log_mutex;
std::FILE* log_file = nullptr;
std::string log_path;
// Lets log_conversation return without locking while logging is off.
std::atomic<bool> logging{false};

}  // namespace

bool set_conversation_log(const std::string& path) {
    std::lock_guard<std::mutex> hold(log_mutex);
    logging = false;
    if (log_file != nullptr) {
        std::fclose(log_file);
        log_file = nullptr;
    }
    log_path.clear();
    if (path.empty()) {
        return true;
    }
    log_file = std::fopen(path.c_str(), "a");
    if (log_file == nullptr) {
        return false;
    }
    log_path = path;
    logging  = true;
    return true;
}

std::string conversation_log_path() {
    std::lock_guard<std::mutex> hold(log_mutex);
    return log_path;
}

void log_conversation(std::string_view prefix, std::string_view line) {
    if (!logging.load(std::memory_order_relaxed)) {
        return;
    }
    std::lock_guard<std::mutex> hold(log_mutex);
    // The flag was read before the lock, so set_conversation_log may have closed the file in
    // between; only this check decides.
    if (log_file == nullptr) {
        return;
    }
    std::fwrite(prefix.data(), 1, prefix.size(), log_file);
    std::fwrite(line.data(), 1, line.size(), log_file);
    std::fputc('\n', log_file);
    std::fflush(log_file);
}
