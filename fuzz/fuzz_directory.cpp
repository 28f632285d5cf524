// What every fuzz target of the engine shares: a private working directory, emptied before
// each input, and a fopen that refuses names with a slash while the engine runs, so that no
// input can read a device or write outside that directory (a refused name is a file that
// does not open). The fuzzer's own paths (corpus, artifacts, dictionary) are made absolute
// before the change of directory, and its crash artifacts may still be written while the
// engine runs. Standard output goes to /dev/null.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string working_directory;  // under $TMPDIR (a memory file system is fastest), else /tmp
std::string start_directory;    // where the fuzzer was started, with a final slash
std::string artifact_prefix;    // absolute
bool engine_running = false;
std::vector<std::string> arguments;
std::vector<char*> argument_pointers;

constexpr const char* PATH_FLAGS[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                      "-merge_control_file=", "-features_dir="};

std::string absolute_path(const std::string& path) {
    return path.empty() || path[0] == '/' ? path : start_directory + path;
}

// Whether this process only starts other fuzzing processes (fork, jobs, merge modes): it
// runs no input and keeps the start directory, where its children are started from.
bool starts_children(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* flag : {"-fork=", "-jobs=", "-workers=", "-merge="}) {
            const size_t length = std::strlen(flag);
            if (std::strncmp(argv[i], flag, length) == 0 && std::atoi(argv[i] + length) > 0) {
                return true;
            }
        }
    }
    return false;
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
    if (starts_children(*argc, *argv)) {
        return 0;
    }
    make_paths_absolute(argc, argv);
    const char* base = std::getenv("TMPDIR");
    working_directory =
        std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/quodrel-fuzz-XXXXXX";
    if (mkdtemp(working_directory.data()) == nullptr || chdir(working_directory.c_str()) != 0) {
        std::perror("quodrel fuzz: no working directory");
        std::abort();
    }
    std::atexit(remove_working_directory);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

// Empties the working directory and guards fopen until end_fuzz_input.
void begin_fuzz_input() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
    engine_running = true;
}

void end_fuzz_input() {
    std::fflush(stdout);
    engine_running = false;
}
