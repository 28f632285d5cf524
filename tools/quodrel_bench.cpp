// The search bench: fixed-depth searches over a fixed list of positions, each fed to the
// engine's own command interpreter ("setboard", the moves, the level commands, "xhint").
// The total node count is the search's signature; it does not depend on the clock, the
// build or the machine. The positions file is found beside the executable.
//
//   quodrel-bench [--depth D] [--positions FILE]   runs the bench and prints the figures
//   quodrel-bench --verify SIGNATURE_FILE           runs at the signature's depth and exits
//                                                   with 1 unless the node count matches it
#include "process_state.h"
#include "session/command_interpreter.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int DEFAULT_DEPTH   = 5;
constexpr uint32_t BENCH_SEED = 1;

struct BenchPosition {
    std::string fen;
    int halfmove_clock;
    std::vector<std::string> moves;
};

struct Options {
    int depth = DEFAULT_DEPTH;
    std::string positions;
    std::string verify;
};

// The directory of the running executable (the build copies the positions file there).
std::string executable_directory(const char* argv0) {
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || path.empty()) {
        path = argv0;
    }
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool parse_options(int argc, char** argv, Options& options) {
    options.positions = executable_directory(argv[0]) + "/bench_positions.txt";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--depth") {
            options.depth = std::atoi(value.c_str());
            if (options.depth < 1 || options.depth > 37) {
                return false;
            }
        } else if (arg == "--positions") {
            options.positions = value;
        } else if (arg == "--verify") {
            options.verify = value;
        } else {
            return false;
        }
    }
    return true;
}

// Reads the positions file; returns false with a message when it cannot be read.
bool read_positions(const std::string& path, std::vector<BenchPosition>& positions) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        BenchPosition pos;
        const std::size_t separator = line.find(';');
        pos.fen                     = line.substr(0, separator);
        std::istringstream fields(pos.fen);
        std::string placement, side, castling, en_passant;
        int fullmove = 0;
        if (!(fields >> placement >> side >> castling >> en_passant >> pos.halfmove_clock >>
              fullmove)) {
            std::fprintf(stderr, "bad position line: %s\n", line.c_str());
            return false;
        }
        if (separator != std::string::npos) {
            std::istringstream moves(line.substr(separator + 1));
            for (std::string move; moves >> move;) {
                pos.moves.push_back(move);
            }
        }
        positions.push_back(pos);
    }
    return !positions.empty();
}

// Runs one command line through the interpreter with standard output discarded, so that
// only the bench's own lines are printed.
void run_quietly(const std::string& line) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null  = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) {
        dup2(null, STDOUT_FILENO);
    }
    interpret_line(line, false);
    std::fflush(stdout);
    if (saved >= 0 && null >= 0) {
        dup2(saved, STDOUT_FILENO);
    }
    if (null >= 0) {
        close(null);
    }
    if (saved >= 0) {
        close(saved);
    }
}

// Sets the position up and searches it as the engine does for "xhint", with everything that
// steers the search in a fixed state first. False when the set-up or a move is refused.
bool search_position(const BenchPosition& pos, int depth) {
    reset_process_state();
    random_seed(random_generator, BENCH_SEED);
    run_quietly("xboard");
    run_quietly("force");
    run_quietly("setboard " + pos.fen);
    if (book_state.out_of_book != 1) {
        std::fprintf(stderr, "set-up refused: %s\n", pos.fen.c_str());
        return false;
    }
    // "setboard" starts the fifty-move count afresh; the bench takes the FEN's clock over.
    game.position.fifty_move_counter = static_cast<int8_t>(std::clamp(pos.halfmove_clock, 0, 99));
    for (const std::string& move : pos.moves) {
        const int32_t length = game.move_text.length;
        run_quietly(move);
        if (game.move_text.length == length) {
            std::fprintf(stderr, "illegal bench move %s in %s\n", move.c_str(), pos.fen.c_str());
            return false;
        }
    }
    for (const std::string& line : {std::string("usebook off"), std::string("quiescentsearch on"),
                                    std::string("emotion mixed"), "sd " + std::to_string(depth),
                                    std::string("levelmode depth"), std::string("xhint")}) {
        run_quietly(line);
    }
    return true;
}

// Runs the bench; returns the total node count, or -1 on a bad positions file.
int64_t run_bench(const std::vector<BenchPosition>& positions, int depth) {
    int64_t total_nodes  = 0;
    double total_seconds = 0;
    int number           = 0;
    for (const BenchPosition& pos : positions) {
        ++number;
        const auto start = std::chrono::steady_clock::now();
        if (!search_position(pos, depth)) {
            return -1;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total_nodes += search_state.node_count;
        total_seconds += seconds;

        std::string best;
        for (int i = 0; i < search_state.candidate_moves.count; ++i) {
            char text[6];
            move_to_text(search_state.candidate_moves.moves[i], text);
            best += std::string(" ") + text;
        }
        std::printf("Position %2d/%d  nodes %12" PRId64 "  time %8.3f s  score %11d  best%s\n",
                    number, static_cast<int>(positions.size()), search_state.node_count, seconds,
                    search_state.best_score, best.c_str());
        std::fflush(stdout);
    }
    std::printf("\nDepth: %d\n", depth);
    std::printf("Total time (ms): %.0f\n", total_seconds * 1000);
    std::printf("Nodes searched: %" PRId64 "\n", total_nodes);
    const double rate = total_seconds > 0 ? static_cast<double>(total_nodes) / total_seconds : 0;
    std::printf("Nodes/second: %.0f\n", rate);
    return total_nodes;
}

// The signature file: "depth D" and "nodes N" lines.
bool read_signature(const std::string& path, int& depth, int64_t& nodes) {
    std::ifstream in(path);
    std::string depth_label, nodes_label;
    if (!(in >> depth_label >> depth >> nodes_label >> nodes) || depth_label != "depth" ||
        nodes_label != "nodes") {
        std::fprintf(stderr, "cannot read the signature in %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: quodrel-bench [--depth D] [--positions FILE] [--verify FILE]\n");
        return 2;
    }
    int64_t expected = -1;
    if (!options.verify.empty() && !read_signature(options.verify, options.depth, expected)) {
        return 2;
    }
    std::vector<BenchPosition> positions;
    if (!read_positions(options.positions, positions)) {
        return 2;
    }

    // The commands write their log in the working directory: give them one of their own.
    std::error_code error;
    const std::filesystem::path home = std::filesystem::current_path(error);
    char pattern[]                   = "/tmp/quodrel-bench-XXXXXX";
    const char* scratch              = mkdtemp(pattern);
    if (scratch == nullptr || chdir(scratch) != 0) {
        std::fprintf(stderr, "cannot make a working directory\n");
        return 2;
    }
    const int64_t nodes = run_bench(positions, options.depth);
    release_hash_table(hash_table);
    std::filesystem::current_path(home, error);
    std::filesystem::remove_all(scratch, error);
    if (nodes < 0) {
        return 2;
    }
    if (expected >= 0 && nodes != expected) {
        std::printf("Signature mismatch: expected %" PRId64 " nodes at depth %d, got %" PRId64 "\n",
                    expected, options.depth, nodes);
        return 1;
    }
    return 0;
}
