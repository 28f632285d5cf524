// quodrel-perft: counts the leaves of the legal-move tree with the engine's own generator and
// move making, to check them against published counts and to measure their speed.
//
//   quodrel-perft FEN DEPTH                 per-move counts, total, time
//   quodrel-perft --epd FILE [--max-nodes N] checks every ";Dk n" count of every line
//   quodrel-perft --bench                   start position to 6 and Kiwipete to 5
#include "board/perft.h"
#include "board/position.h"
#include "board/setup.h"
#include "engine/process_state.h"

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

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* KIWIPETE_FEN =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Sets `pos` up from a FEN text as every set-up does; false when the text has no four fields.
// The position is counted even when the set-up checks would refuse it.
bool setup_position(Position& pos, const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, en_passant;
    if (!(in >> placement >> side >> castling >> en_passant)) {
        return false;
    }
    setup_from_fen(fen, pos);
    return true;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

uint64_t per_second(uint64_t nodes, double seconds) {
    return seconds > 0 ? static_cast<uint64_t>(static_cast<double>(nodes) / seconds) : 0;
}

int run_divide(const std::string& fen, int depth) {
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
        Position pos;
        if (!setup_position(pos, fen)) {
            std::printf("unreadable FEN: %s\n", fen.c_str());
            ++failed;
            continue;
        }
        for (const DepthCount& expected : counts) {
            if (expected.count > max_nodes) {
                ++skipped;
                continue;
            }
            const uint64_t got = perft(pos, expected.depth);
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
    Position start_pos, kiwipete;
    setup_position(start_pos, START_FEN);
    setup_position(kiwipete, KIWIPETE_FEN);
    const auto start     = std::chrono::steady_clock::now();
    const uint64_t nodes = perft(start_pos, 6) + perft(kiwipete, 5);
    const double seconds = seconds_since(start);
    std::printf("Nodes: %llu\n", static_cast<unsigned long long>(nodes));
    std::printf("Time: %.3f s\n", seconds);
    std::printf("Nodes/second: %llu\n",
                static_cast<unsigned long long>(per_second(nodes, seconds)));
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: quodrel-perft FEN DEPTH\n"
                         "       quodrel-perft --epd FILE [--max-nodes N]\n"
                         "       quodrel-perft --bench\n");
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
