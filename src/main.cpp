// The engine program: start-up and the command loop on the lines of standard input, read by
// a thread of their own so that a search can be stopped; or "bench" for testing frameworks.
//
//   quodrel              the console (switch with "xboard" or "uci")
//   quodrel --uci        UCI from the first line, nothing printed before "uci"
//   quodrel bench [D]    the designed search's bench at depth D (default 5), then the full
//                        search's; the last line is the full search's "N nodes N nps"
//   quodrel --help       the usage; quodrel --version: the name, version and build
#include "bench/full_bench.h"
#include "bench/search_bench.h"
#include "core/names.h"
#include "engine/startup.h"
#include "game/search_input.h"
#include "protocol/input_queue.h"
#include "search/search_state.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef ENGINE_BUILD_ID
#define ENGINE_BUILD_ID "unknown"
#endif

namespace {

constexpr const char* USAGE =
    "usage: quodrel [--uci | bench [DEPTH] | --help | --version]\n"
    "\n"
    "  (no argument)  the console; its commands \"xboard\" and \"uci\" switch the protocol,\n"
    "                 and \"uci\" as the first line makes a UCI session that writes no file\n"
    "  --uci          a UCI session from the first line, nothing printed before \"uci\"\n"
    "  bench [DEPTH]  both searches over the bench positions (DEPTH 1..37 for the designed\n"
    "                 search, default 5); the last line is \"N nodes N nps\"\n"
    "  --help         this text\n"
    "  --version      the engine's name, version and build\n"
    "\n"
    "See quodrel(6) and the README for the commands of each protocol.\n";

int run_bench_command(int argc, char** argv) {
    int depth = DEFAULT_BENCH_DEPTH;
    if (argc > 2) {
        char* end        = nullptr;
        const long value = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || value < 1 || value > 37) {
            std::fprintf(stderr, "usage: quodrel bench [depth 1..37]\n");
            return 2;
        }
        depth = static_cast<int>(value);
    }
    std::vector<BenchPosition> positions;
    if (!read_bench_positions(builtin_bench_positions(), positions)) {
        return 2;
    }
    // The designed search's totals first, then the full search's signature at its own depth:
    // the last line is the "N nodes N nps" of the full search, the one UCI mode plays, which
    // bench readers take.
    if (run_search_bench(positions, depth, stdout) < 0) {
        return 2;
    }
    const auto start    = std::chrono::steady_clock::now();
    const int64_t nodes = run_full_search_bench(DEFAULT_FULL_BENCH_DEPTH, false, stdout);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%" PRId64 " nodes %.0f nps\n", nodes, seconds > 0 ? nodes / seconds : 0.0);
    return 0;
}

int run_protocol_engine(StartMode mode) {
    OutputChannel output(stdout);
    // Lines as the console has always read them, so that no script reads differently.
    InputQueue queue(stdin, output, search_state.stop_requested, &ponderhit_received,
                     LineSplitting::NEWLINE_ONLY);
    connect_search_input(&queue, &output);
    const int status =
        run_engine([&queue](std::string& line) { return queue.next_line(line); }, mode);
    connect_search_input(nullptr, nullptr);
    queue.shutdown();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "bench") {
        return run_bench_command(argc, argv);
    }
    if (first == "--help" || first == "-h") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (first == "--version" || first == "-v") {
        std::printf("%s\nbuild %s\n", ENGINE_BANNER, ENGINE_BUILD_ID);
        return 0;
    }

    return run_protocol_engine(first == "--uci" ? StartMode::UCI : StartMode::CONSOLE);
}
