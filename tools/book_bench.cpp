// Book loading speed: builds a book of random legal games (deterministic), then times what
// every start of the engine does with it, load_book followed by import_masters_book, against
// `sort -u` on the same file in the same run, and reports the memory the tables take.
//
// Usage: book-bench [GAMES]   (default 100000)
// The file is written unsorted, so the first load sorts it as `sort -u` must; a second load
// finds it in normal form, as every later start of the engine does.
#include "board/make_move.h"
#include "board/move.h"
#include "board/move_generation.h"
#include "book/book_file.h"
#include "book/book_import.h"
#include "book/book_types.h"
#include "engine/process_state.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tool's own random numbers, apart from the engine's generator.
struct BenchRandom {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
};

// One game of 20 to 30 plies, favouring the first moves the generator lists so that games
// share openings as a master book's do; stops early at mate, stalemate or a draw.
std::string random_game(BenchRandom& random) {
    Position pos;
    set_initial_position(pos);
    start_history(pos);
    std::string line;
    const int plies = 20 + static_cast<int>(random.next() % 11);
    for (int ply = 0; ply < plies; ++ply) {
        MoveList moves;
        generate_moves(pos, moves, -1, 0, 0, 0);
        if (moves.count == 0) {
            break;
        }
        const int choice = random.next() % 10 < 7
                               ? static_cast<int>(random.next() % std::min<int>(3, moves.count))
                               : static_cast<int>(random.next() % moves.count);
        char text[6]     = {};
        move_to_text(moves.moves[choice], text);
        line += text;
        make_move(pos, moves.moves[choice], 0);
        pos.side_to_move ^= 1;
    }
    return line;
}

void write_book(const fs::path& path, int games) {
    BenchRandom random{20240611};
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(games));
    for (int i = 0; i < games; ++i) {
        lines.push_back(random_game(random));
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    for (const std::string& line : lines) {
        std::fprintf(file, "%s\n", line.c_str());
    }
    std::fclose(file);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `action` with standard output sent to /dev/null.
template <typename Action> void quietly(Action action) {
    std::fflush(stdout);
    const int saved = dup(1);
    std::FILE* null = std::fopen("/dev/null", "w");
    if (saved >= 0 && null != nullptr) {
        dup2(fileno(null), 1);
    }
    action();
    std::fflush(stdout);
    if (saved >= 0 && null != nullptr) {
        dup2(saved, 1);
        close(saved);
    }
    if (null != nullptr) {
        std::fclose(null);
    }
}

struct EngineTimes {
    double load;
    double import;
};

// One start of the engine's book handling in `dir`, on a fresh copy of `source` (or on the
// file left there when `source` is empty).
EngineTimes engine_start(const fs::path& dir, const fs::path& source) {
    if (!source.empty()) {
        fs::copy_file(source, dir / BOOK_FILE_NAME, fs::copy_options::overwrite_existing);
    }
    reset_process_state();
    EngineTimes times{};
    quietly([&] {
        auto start = std::chrono::steady_clock::now();
        load_book();
        times.load = seconds_since(start);
        start      = std::chrono::steady_clock::now();
        import_masters_book(nullptr);
        times.import = seconds_since(start);
    });
    return times;
}

double sort_unique(const fs::path& dir, const fs::path& source) {
    const std::string command =
        "LC_ALL=C sort -u '" + source.string() + "' -o '" + (dir / "sorted.book").string() + "'";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "sort -u failed\n");
        std::exit(1);
    }
    return seconds_since(start);
}

// Peak resident memory in kilobytes of a fresh process that only loads the book in `dir`.
long child_peak_kb(const fs::path& dir, const fs::path& source) {
    fs::copy_file(source, dir / BOOK_FILE_NAME, fs::copy_options::overwrite_existing);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        execl(self.c_str(), self.c_str(), "--load-only", dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

long own_peak_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int load_only(const char* dir) {
    if (chdir(dir) != 0) {
        return 1;
    }
    reset_process_state();
    quietly([] {
        load_book();
        import_masters_book(nullptr);
    });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load-only") {
        return load_only(argv[2]);
    }
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;

    char pattern[] = "/tmp/book-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir    = pattern;
    const fs::path source = dir / "generated.book";
    const fs::path old    = fs::current_path();
    fs::current_path(dir);

    reset_process_state();
    const auto made = std::chrono::steady_clock::now();
    write_book(source, games);
    std::printf("book: %d games, %ju bytes, generated in %.2f s\n", games,
                static_cast<uintmax_t>(fs::file_size(source)), seconds_since(made));

    // Best of three runs of each, interleaved so that both see the same machine.
    double best_sort = 1e9, best_unsorted = 1e9, best_sorted = 1e9;
    EngineTimes unsorted{}, sorted{};
    for (int run = 0; run < 3; ++run) {
        best_sort                = std::min(best_sort, sort_unique(dir, source));
        const EngineTimes first  = engine_start(dir, source);
        const EngineTimes second = engine_start(dir, fs::path());
        if (first.load + first.import < best_unsorted) {
            best_unsorted = first.load + first.import;
            unsorted      = first;
        }
        if (second.load + second.import < best_sorted) {
            best_sorted = second.load + second.import;
            sorted      = second;
        }
    }
    std::size_t table_bytes = 0;
    for (const BookTable& table : book_state.tables) {
        table_bytes += table.bytes.capacity() + table.offsets.capacity() * sizeof(uint32_t);
    }

    std::printf("sort -u (LC_ALL=C):                         %.3f s\n", best_sort);
    std::printf("load_book + import_masters_book, unsorted:  %.3f s (load %.3f, import %.3f)"
                "  ratio %.2f\n",
                best_unsorted, unsorted.load, unsorted.import, best_unsorted / best_sort);
    std::printf("load_book + import_masters_book, sorted:    %.3f s (load %.3f, import %.3f)"
                "  ratio %.2f\n",
                best_sorted, sorted.load, sorted.import, best_sorted / best_sort);
    std::printf("book tables: %zu bytes (%.2f x the file)\n", table_bytes,
                static_cast<double>(table_bytes) /
                    static_cast<double>(fs::file_size(dir / BOOK_FILE_NAME)));
    std::printf("peak memory of a process that loads the book: %ld KB (this tool: %ld KB)\n",
                child_peak_kb(dir, source), own_peak_kb());

    fs::current_path(old);
    fs::remove_all(dir);
    release_hash_table(hash_table);
    return 0;
}
