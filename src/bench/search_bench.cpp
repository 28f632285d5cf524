// The search bench: each position set up and searched as "xhint" does, with everything that
// steers the search put into a fixed state first, and the figures that testing frameworks read.
#include "bench/search_bench.h"

#include "core/silent_output.h"
#include "engine/command_interpreter.h"
#include "engine/process_state.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

constexpr uint32_t BENCH_SEED = 1;

// Runs one command line through the interpreter with standard output discarded, so that
// only the bench's own lines are printed.
void run_quietly(const std::string& line) {
    run_silently([&line] { interpret_line(line, false); });
}

// Sets the position up and searches it as the engine does for "xhint". False when the set-up
// or a move is refused.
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

void print_position_line(std::FILE* out, int number, int count, double seconds) {
    std::string best;
    for (int i = 0; i < search_state.candidate_moves.count; ++i) {
        char text[6];
        move_to_text(search_state.candidate_moves.moves[i], text);
        best += std::string(" ") + text;
    }
    std::fprintf(out, "Position %2d/%d  nodes %12" PRId64 "  time %8.3f s  score %11d  best%s\n",
                 number, count, search_state.node_count, seconds, search_state.best_score,
                 best.c_str());
    std::fflush(out);
}

int64_t search_all(const std::vector<BenchPosition>& positions, int depth, std::FILE* out) {
    int64_t total_nodes  = 0;
    double total_seconds = 0;
    int number           = 0;
    for (const BenchPosition& pos : positions) {
        ++number;
        const auto start = std::chrono::steady_clock::now();
        if (!search_position(pos, depth)) {
            reset_process_state();
            return -1;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total_nodes += search_state.node_count;
        total_seconds += seconds;
        print_position_line(out, number, static_cast<int>(positions.size()), seconds);
    }
    reset_process_state();
    const double rate = total_seconds > 0 ? static_cast<double>(total_nodes) / total_seconds : 0;
    std::fprintf(out, "\nDepth: %d\n", depth);
    std::fprintf(out, "Total time (ms): %.0f\n", total_seconds * 1000);
    std::fprintf(out, "Nodes searched: %" PRId64 "\n", total_nodes);
    std::fprintf(out, "Nodes/second: %.0f\n", rate);
    std::fprintf(out, "%" PRId64 " nodes %.0f nps\n", total_nodes, rate);
    std::fflush(out);
    return total_nodes;
}

}  // namespace

bool read_bench_positions(const std::string& text, std::vector<BenchPosition>& positions) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') {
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

int64_t run_search_bench(const std::vector<BenchPosition>& positions, int depth, std::FILE* out) {
    // The commands write their logs in the working directory: give them one of their own.
    std::error_code error;
    const std::filesystem::path home = std::filesystem::current_path(error);
    char pattern[]                   = "/tmp/quodrel-bench-XXXXXX";
    const char* scratch              = mkdtemp(pattern);
    if (scratch == nullptr || chdir(scratch) != 0) {
        std::fprintf(stderr, "cannot make a working directory\n");
        return -1;
    }
    const int64_t nodes = search_all(positions, depth, out);
    std::filesystem::current_path(home, error);
    std::filesystem::remove_all(scratch, error);
    return nodes;
}
