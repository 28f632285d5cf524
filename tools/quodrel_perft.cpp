// quodrel-perft: counts the leaves of the legal-move tree with the engine's own generator and
// move making, to check them against published counts and to measure their speed.
//
//   quodrel-perft FEN DEPTH                 per-move counts, total, time
//   quodrel-perft --epd FILE [--max-nodes N] checks every ";Dk n" count of every line
//   quodrel-perft --bench                   start position to 6 and Kiwipete to 5
//
// With --fast first, every form counts on the full search's own board instead.
//
//   quodrel-perft --crosscheck N [SEED]     compares the two boards' legal moves in N
//                                           positions of random games
//   quodrel-perft --crosscheck960 N [SEED]  the same from Chess960 start positions
#include "board/perft.h"
#include "board/position.h"
#include "board/setup.h"
#include "engine/process_state.h"
#include "strong/board/movegen.h"
#include "verify/crosscheck.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool fast_board = false;  // --fast: count on the full search's board

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* KIWIPETE_FEN =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Sets `pos` up from a FEN text as every set-up does; false when the text has no four fields.
// The position is counted even when the set-up checks would refuse it. A castling field that
// only Chess960 bears out (X-FEN or Shredder-FEN) is read as Chess960.
bool setup_position(Position& pos, const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, en_passant;
    if (!(in >> placement >> side >> castling >> en_passant)) {
        return false;
    }
    setup_from_fen(fen, pos, true);
    if (!pos.castling_960) {
        setup_from_fen(fen, pos);
    }
    return true;
}

// Leaves `depth` plies below the position of `fen` on the chosen board; false when the text
// cannot be read (the fast board also refuses positions it cannot play from).
bool count_leaves(const std::string& fen, int depth, uint64_t& leaves) {
    if (fast_board) {
        full::Board board;
        if (!board.set_fen(fen)) {
            return false;
        }
        leaves = full::fast_perft(board, depth);
        return true;
    }
    Position pos;
    if (!setup_position(pos, fen)) {
        return false;
    }
    leaves = perft(pos, depth);
    return true;
}

// Per-move counts on the fast board, printed as the engine's divide prints them.
bool fast_divide(const std::string& fen, int depth, uint64_t& total) {
    full::Board board;
    if (!board.set_fen(fen)) {
        return false;
    }
    full::FastMoveList list;
    full::generate(board, full::GenKind::ALL, list);
    total = 0;
    for (int i = 0; i < list.count; ++i) {
        full::Board child = board;
        child.play(list.moves[i].move);
        const uint64_t nodes = depth > 1 ? full::fast_perft(child, depth - 1) : 1;
        std::printf("%s: %llu\n", full::fast_move_text(list.moves[i].move).c_str(),
                    static_cast<unsigned long long>(nodes));
        total += nodes;
    }
    return true;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

uint64_t per_second(uint64_t nodes, double seconds) {
    return seconds > 0 ? static_cast<uint64_t>(static_cast<double>(nodes) / seconds) : 0;
}

int run_divide(const std::string& fen, int depth) {
    if (fast_board) {
        const auto start = std::chrono::steady_clock::now();
        uint64_t total   = 0;
        if (depth < 1 || !fast_divide(fen, depth, total)) {
            std::fprintf(stderr, "cannot read the FEN text\n");
            return 2;
        }
        const double seconds = seconds_since(start);
        std::printf("Nodes: %llu\n", static_cast<unsigned long long>(total));
        std::printf("Time: %.3f s, Nodes/second: %llu\n", seconds,
                    static_cast<unsigned long long>(per_second(total, seconds)));
        return 0;
    }
    Position pos;
    if (!setup_position(pos, fen)) {
        std::fprintf(stderr, "cannot read the FEN text\n");
        return 2;
    }
    const auto start     = std::chrono::steady_clock::now();
    uint64_t total       = 0;
    total                = perft_divide(pos, depth, [](const Move& move, uint64_t nodes) {
        char text[6];
        move_to_text(move, text);
        std::printf("%s: %llu\n", text, static_cast<unsigned long long>(nodes));
    });
    const double seconds = seconds_since(start);
    std::printf("Nodes: %llu\n", static_cast<unsigned long long>(total));
    std::printf("Time: %.3f s, Nodes/second: %llu\n", seconds,
                static_cast<unsigned long long>(per_second(total, seconds)));
    return 0;
}

struct DepthCount {
    int depth;
    uint64_t count;
};

// Splits an EPD line into its FEN text and its ";Dk n" counts; other fields are skipped.
bool parse_epd_line(const std::string& line, std::string& fen, std::vector<DepthCount>& counts) {
    counts.clear();
    const std::size_t first = line.find(';');
    fen                     = line.substr(0, first);
    while (!fen.empty() && (fen.back() == ' ' || fen.back() == '\t' || fen.back() == '\r')) {
        fen.pop_back();
    }
    if (fen.empty()) {
        return false;
    }
    std::size_t at = first;
    while (at != std::string::npos) {
        const std::size_t next = line.find(';', at + 1);
        std::istringstream field(
            line.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        std::string tag;
        unsigned long long count = 0;
        if (field >> tag >> count && tag.size() >= 2 && tag[0] == 'D') {
            char* end        = nullptr;
            const long depth = std::strtol(tag.c_str() + 1, &end, 10);
            if (*end == '\0' && depth > 0 && depth < 64) {
                counts.push_back({static_cast<int>(depth), count});
            }
        }
        at = next;
    }
    return true;
}

int run_epd(const char* path, uint64_t max_nodes) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    int passed = 0, failed = 0, skipped = 0;
    uint64_t nodes = 0;
    std::string line, fen;
    std::vector<DepthCount> counts;
    while (std::getline(in, line)) {
        if (!parse_epd_line(line, fen, counts)) {
            continue;
        }
        uint64_t got = 0;
        if (!count_leaves(fen, 0, got)) {
            std::printf("unreadable FEN: %s\n", fen.c_str());
            ++failed;
            continue;
        }
        for (const DepthCount& expected : counts) {
            if (expected.count > max_nodes) {
                ++skipped;
                continue;
            }
            count_leaves(fen, expected.depth, got);
            nodes += got;
            if (got == expected.count) {
                ++passed;
            } else {
                ++failed;
                std::printf("MISMATCH %s depth %d: expected %llu, got %llu\n", fen.c_str(),
                            expected.depth, static_cast<unsigned long long>(expected.count),
                            static_cast<unsigned long long>(got));
                std::fflush(stdout);
            }
        }
    }
    const double seconds = seconds_since(start);
    std::printf("%d counts skipped over the budget; %llu nodes in %.3f s\n", skipped,
                static_cast<unsigned long long>(nodes), seconds);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed > 0 ? 1 : 0;
}

int run_bench() {
    const auto start = std::chrono::steady_clock::now();
    uint64_t first = 0, second = 0;
    count_leaves(START_FEN, 6, first);
    count_leaves(KIWIPETE_FEN, 5, second);
    const uint64_t nodes = first + second;
    const double seconds = seconds_since(start);
    std::printf("Nodes: %llu\n", static_cast<unsigned long long>(nodes));
    std::printf("Time: %.3f s\n", seconds);
    std::printf("Nodes/second: %llu\n",
                static_cast<unsigned long long>(per_second(nodes, seconds)));
    return 0;
}

int run_cross_check(uint64_t positions, uint64_t seed, bool chess960) {
    const auto start                    = std::chrono::steady_clock::now();
    const full::CrossCheckResult result = full::cross_check_boards(seed, positions, chess960);
    std::printf("%llu positions, %llu legal moves compared in %.3f s\n",
                static_cast<unsigned long long>(result.positions),
                static_cast<unsigned long long>(result.moves), seconds_since(start));
    if (!result.agree) {
        std::printf("DIFFERENCE %s\n", result.first_difference.c_str());
        return 1;
    }
    std::printf("the boards agree\n");
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: quodrel-perft [--fast] FEN DEPTH\n"
                         "       quodrel-perft [--fast] --epd FILE [--max-nodes N]\n"
                         "       quodrel-perft [--fast] --bench\n"
                         "       quodrel-perft --crosscheck N [SEED]\n"
                         "       quodrel-perft --crosscheck960 N [SEED]\n");
    return 2;
}

bool read_number(const char* text, uint64_t& value) {
    char* end = nullptr;
    if (text == nullptr || *text == '\0' || *text == '-') {
        return false;
    }
    value = std::strtoull(text, &end, 10);
    return *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    reset_process_state();
    if (argc >= 2 && std::strcmp(argv[1], "--fast") == 0) {
        fast_board = true;
        --argc;
        ++argv;
    }
    const bool cross_960 = argc >= 2 && std::strcmp(argv[1], "--crosscheck960") == 0;
    if ((argc == 3 || argc == 4) && (cross_960 || std::strcmp(argv[1], "--crosscheck") == 0)) {
        uint64_t positions = 0, seed = 1;
        if (!read_number(argv[2], positions) || (argc == 4 && !read_number(argv[3], seed))) {
            return usage();
        }
        return run_cross_check(positions, seed, cross_960);
    }
    if (argc == 2 && std::strcmp(argv[1], "--bench") == 0) {
        return run_bench();
    }
    if ((argc == 3 || argc == 5) && std::strcmp(argv[1], "--epd") == 0) {
        uint64_t max_nodes = UINT64_MAX;
        if (argc == 5 &&
            (std::strcmp(argv[3], "--max-nodes") != 0 || !read_number(argv[4], max_nodes))) {
            return usage();
        }
        return run_epd(argv[2], max_nodes);
    }
    if (argc == 3) {
        uint64_t depth = 0;
        if (!read_number(argv[2], depth) || depth > 20) {
            return usage();
        }
        return run_divide(argv[1], static_cast<int>(depth));
    }
    return usage();
}
