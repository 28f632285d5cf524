// The search bench: fixed-depth searches over a fixed list of positions, set up as
// "setboard" sets them up and searched by the engine's fixed-depth think. The total node
// count is the search's signature; it does not depend on the clock, the build or the machine.
//
//   quodrel-bench [--depth D] [--positions FILE]   runs the bench and prints the figures
//   quodrel-bench --verify SIGNATURE_FILE           runs at the signature's depth and exits
//                                                   with 1 unless the node count matches it
#include "board/make_move.h"
#include "board/move_generation.h"
#include "frontend/fen_setup.h"
#include "process_state.h"
#include "search/think.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int DEFAULT_DEPTH   = 5;
constexpr uint32_t BENCH_SEED = 1;
constexpr int BENCH_EMOTION   = 3;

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

std::string source_directory() {
    std::string path        = __FILE__;
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool parse_options(int argc, char** argv, Options& options) {
    options.positions = source_directory() + "/bench_positions.txt";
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

// Plays an opponent's move on the game position as the command interpreter would: only
// when it is legal, with full bookkeeping, then switches the side.
bool play_entered_move(const std::string& text) {
    char word[8] = {};
    std::snprintf(word, sizeof word, "%s", text.c_str());
    Move move{};
    text_to_move(word, move, game_move_text);
    MoveList legal;
    generate_moves(game_position, legal, -1, 0, 0, 0);
    for (int i = 0; i < legal.count; ++i) {
        if (same_move(legal.moves[i], move)) {
            make_move(game_position, legal.moves[i], 0);
            game_position.side_to_move = game_position.side_to_move ? 0 : 1;
            return true;
        }
    }
    return false;
}

// Everything that steers the search, put in a fixed state before each position.
void prepare_search(int depth) {
    allocate_hash_table(hash_table, DEFAULT_HASH_ENTRIES);
    std::memset(ply_best_moves, 0, sizeof ply_best_moves);
    random_seed(random_generator, BENCH_SEED);
    engine_settings             = startup_settings();
    engine_settings.level_mode  = LEVEL_DEPTH;
    engine_settings.depth_limit = depth;
    engine_settings.quiescence  = 1;
    engine_settings.emotion     = BENCH_EMOTION;
    engine_settings.use_book    = 0;
    engine_settings.last_depth  = 0;
    xboard_mode                 = 1;
    visual_thinking             = 0;
    emotion_random              = 0;
}

// Sets the game position up as "setboard" does: a new game, the FEN's fields, the history
// started, the game out of book.
bool set_up(const BenchPosition& pos) {
    std::istringstream fields(pos.fen);
    std::string placement, side, castling, en_passant;
    fields >> placement >> side >> castling >> en_passant;
    new_game();
    parse_fen_placement(game_position, placement.c_str());
    game_position.side_to_move = side == "b" ? BLACK : WHITE;
    parse_fen_castling(game_position, castling.c_str());
    const int8_t file             = parse_fen_en_passant(en_passant.c_str());
    game_position.en_passant_file = (file >= 0 && file <= 7) ? file : -1;
    start_history(game_position);
    out_of_book = 1;
    // The set-up starts the fifty-move count afresh; the bench takes the FEN's clock over.
    int clock                        = pos.halfmove_clock;
    clock                            = clock < 0 ? 0 : (clock > 99 ? 99 : clock);
    game_position.fifty_move_counter = static_cast<int8_t>(clock);
    for (const std::string& move : pos.moves) {
        if (!play_entered_move(move)) {
            std::fprintf(stderr, "illegal bench move %s in %s\n", move.c_str(), pos.fen.c_str());
            return false;
        }
    }
    return true;
}

// Runs the engine's fixed-depth search ("xhint") with standard output discarded, so that
// only the bench's own lines are printed.
void think_quietly() {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null  = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) {
        dup2(null, STDOUT_FILENO);
    }
    think(THINK_XHINT);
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

// Runs the bench; returns the total node count, or -1 on a bad positions file.
int64_t run_bench(const std::vector<BenchPosition>& positions, int depth) {
    int64_t total_nodes  = 0;
    double total_seconds = 0;
    int number           = 0;
    for (const BenchPosition& pos : positions) {
        ++number;
        prepare_search(depth);
        if (!set_up(pos)) {
            return -1;
        }
        const auto start = std::chrono::steady_clock::now();
        think_quietly();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total_nodes += node_count;
        total_seconds += seconds;

        std::string best;
        for (int i = 0; i < candidate_moves.count; ++i) {
            char text[6];
            move_to_text(candidate_moves.moves[i], text);
            best += std::string(" ") + text;
        }
        std::printf("Position %2d/%d  nodes %12" PRId64 "  time %8.3f s  score %11d  best%s\n",
                    number, static_cast<int>(positions.size()), node_count, seconds, best_score,
                    best.c_str());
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

    reset_process_state();
    const int64_t nodes = run_bench(positions, options.depth);
    release_hash_table(hash_table);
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
