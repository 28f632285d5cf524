// Fuzz target for the command interpreter: every input is a command stream, read word by
// word as the command loop reads standard input, by a fresh engine each time (see
// command_stream_runner.h for the guards that keep searches short).
//
// The engine runs in a private temporary directory, emptied before each input, so that
// files written by one input (boards, games, logs, a rewritten book) do not change the
// next. While the engine runs, fopen (wrapped at link time) refuses every name with a
// slash, as a file that does not open: no input can read a device or write outside that
// directory. The fuzzer's own paths (corpus, artifacts, dictionary) are made absolute
// before the change of directory, and crash artifacts may still be written while the
// engine runs. Standard output goes to /dev/null.
#include "fuzz/command_stream_runner.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

char working_directory[] = "/tmp/quodrel-fuzz-XXXXXX";
std::string start_directory;  // where the fuzzer was started, with a final slash
std::string artifact_prefix;  // absolute
bool engine_running = false;
std::vector<std::string> arguments;
std::vector<char*> argument_pointers;

constexpr const char* PATH_FLAGS[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                      "-merge_control_file=", "-features_dir="};

std::string absolute_path(const std::string& path) {
    return path.empty() || path[0] == '/' ? path : start_directory + path;
}

// Corpus directories and path options, made absolute so that they survive the change of
// directory; an artifact prefix is added when none was given (the start directory).
void make_paths_absolute(int* argc, char*** argv) {
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        if (i > 0 && !argument.empty() && argument[0] != '-') {
            argument = absolute_path(argument);
        }
        for (const char* flag : PATH_FLAGS) {
            const size_t length = std::strlen(flag);
            if (argument.compare(0, length, flag) == 0) {
                argument = flag + absolute_path(argument.substr(length));
            }
        }
        if (argument.rfind("-artifact_prefix=", 0) == 0) {
            artifact_prefix = argument.substr(std::strlen("-artifact_prefix="));
        }
        arguments.push_back(argument);
    }
    if (artifact_prefix.empty()) {
        artifact_prefix = start_directory;
        arguments.push_back("-artifact_prefix=" + artifact_prefix);
    }
    for (std::string& argument : arguments) {
        argument_pointers.push_back(argument.data());
    }
    argument_pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = argument_pointers.data();
}

void remove_working_directory() {
    std::error_code error;
    std::filesystem::remove_all(working_directory, error);
}

void empty_working_directory() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

}  // namespace

extern "C" std::FILE* __real_fopen(const char* name, const char* mode);

extern "C" std::FILE* __wrap_fopen(const char* name, const char* mode) {
    if (engine_running && name != nullptr && std::strchr(name, '/') != nullptr &&
        std::strncmp(name, artifact_prefix.c_str(), artifact_prefix.size()) != 0) {
        errno = EACCES;
        return nullptr;
    }
    return __real_fopen(name, mode);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    char directory[PATH_MAX];
    if (getcwd(directory, sizeof directory) == nullptr) {
        std::abort();
    }
    start_directory = std::string(directory) + "/";
    make_paths_absolute(argc, argv);
    if (mkdtemp(working_directory) == nullptr || chdir(working_directory) != 0) {
        std::perror("interpreter_fuzz: no working directory");
        std::abort();
    }
    std::atexit(remove_working_directory);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    empty_working_directory();
    engine_running = true;
    command_stream::start_fresh_engine();
    command_stream::run_command_bytes(data, size);
    std::fflush(stdout);
    engine_running = false;
    return 0;
}
