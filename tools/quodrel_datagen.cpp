// Training data for the evaluation network from the full search's own games (see
// tools/nnue/README.md):
//
//   quodrel-datagen OUT_DIR THREADS NODES SEED [POSITIONS] [RANDOM_PLIES]
//
// Each of THREADS threads plays games of the full search against itself, NODES nodes a move,
// from openings of RANDOM_PLIES (default 8) or one more random legal moves, and appends the
// quiet positions of each finished game to OUT_DIR/SEED-THREAD.bin as 32-byte records
// (tools/nnue/packed_position.h) with the search's score and the game's result. It stops when
// POSITIONS positions are written (0, the default: when stopped). A game ends by mate, the
// rules' draws, or adjudication: a side ahead by 1,000 centipawns for 8 plies in a row wins,
// and past ply 80 a score within 10 centipawns for 12 plies in a row is a draw.
#include "nnue/packed_position.h"
#include "selfplay_game.h"
#include "strong/board/board_link.h"
#include "strong/engine.h"
#include "strong/search/move_order.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int NETWORK_TYPE[7] = {-1, 0, 3, 1, 2, 4, 5};  // by engine type: P R N B Q K

struct Settings {
    std::string out_dir;
    int threads       = 1;
    int64_t nodes     = 5000;
    unsigned seed     = 1;
    int64_t positions = 0;
    int random_plies  = 8;
    std::atomic<int64_t> written{0};
    std::atomic<int64_t> games{0};
    std::atomic<int64_t> moves{0};
};

using Game = SelfPlayGame;

// A game after `plies` random legal moves from the start; false when a side has no move.
bool random_opening(std::mt19937_64& random, int plies, Game& game) {
    game = Game{};
    full::position_from_fen_text(
        game.pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", nullptr);
    game.pos.history_count = 0;
    game.key               = full::Engine::key_of(game.pos);
    for (int n = 0; n < plies; ++n) {
        MoveList list{};
        full::legal_moves(game.pos, list, full::in_check(game.pos));
        if (list.count == 0) {
            return false;
        }
        game.play(list.moves[random() % list.count]);
    }
    game.ply = 0;
    return true;
}

nnue_data::PackedPosition record_of(const Game& game, int white_score) {
    int board[64];
    for (int sq = 0; sq < 64; ++sq) {
        const uint8_t code = game.pos.board[sq];
        board[sq]          = code == EMPTY ? -1
                                           : nnue_data::piece_code((code & BLACK_PART) ? 1 : 0,
                                                          NETWORK_TYPE[code & TYPE_MASK]);
    }
    nnue_data::PackedPosition p{};
    nnue_data::pack(board, game.pos.side_to_move, white_score, 1, game.ply, p);
    return p;
}

// Plays one game from `game`; returns White's result (0, 1, 2), or -1 when the opening was
// out of balance and the game is not used. The quiet positions go to `out`.
int play_game(full::Engine& search, Game& game, int64_t nodes, Settings& settings,
              std::vector<nnue_data::PackedPosition>& out) {
    int white_ahead = 0, black_ahead = 0, level = 0;
    for (; game.ply < 400;) {
        if (game.fifty >= 100 || game.repeated_twice() || game.bare()) {
            return 1;
        }
        FullSearchLimits limits;
        limits.max_nodes         = nodes;
        const bool white         = game.pos.side_to_move == WHITE;
        const FullSearchResult r = search.search(game.pos, game.keys, limits, 1, nullptr, {});
        settings.moves.fetch_add(1, std::memory_order_relaxed);
        if (!r.has_move) {
            return full::in_check(game.pos) ? (white ? 0 : 2) : 1;
        }
        const int mover =
            r.last.mate_moves != 0 ? (r.last.mate_moves > 0 ? 30000 : -30000) : r.last.score_cp;
        const int score = white ? mover : -mover;
        if (game.ply == 0 && std::abs(score) > 400) {
            return -1;
        }
        white_ahead = score >= 1000 ? white_ahead + 1 : 0;
        black_ahead = score <= -1000 ? black_ahead + 1 : 0;
        level       = game.ply >= 80 && std::abs(score) <= 10 ? level + 1 : 0;
        if (white_ahead >= 8 || black_ahead >= 8) {
            return white_ahead >= 8 ? 2 : 0;
        }
        if (level >= 12) {
            return 1;
        }
        if (r.last.mate_moves == 0 && std::abs(score) < 3000 && !full::in_check(game.pos) &&
            !full::is_tactical(game.pos, r.best)) {
            out.push_back(record_of(game, score));
        }
        game.play(r.best);
    }
    return 1;
}

void worker(Settings& settings, int index) {
    const std::string path = settings.out_dir + "/" + std::to_string(settings.seed) + "-" +
                             std::to_string(index) + ".bin";
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return;
    }
    std::mt19937_64 random(settings.seed * 1000003ULL + static_cast<uint64_t>(index));
    full::Engine search(16);
    std::vector<nnue_data::PackedPosition> records;
    while (settings.positions == 0 || settings.written.load() < settings.positions) {
        Game game;
        if (!random_opening(random, settings.random_plies + static_cast<int>(random() % 2), game)) {
            continue;
        }
        search.clear();
        records.clear();
        const int result = play_game(search, game, settings.nodes, settings, records);
        if (result < 0) {
            continue;
        }
        for (nnue_data::PackedPosition& p : records) {
            p.result = static_cast<uint8_t>(result);
        }
        if (std::fwrite(records.data(), sizeof records[0], records.size(), file) !=
                records.size() ||
            std::fflush(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            break;
        }
        settings.written += static_cast<int64_t>(records.size());
        ++settings.games;
    }
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 7) {
        std::fprintf(stderr, "usage: quodrel-datagen OUT_DIR THREADS NODES SEED [POSITIONS] "
                             "[RANDOM_PLIES]\n");
        return 2;
    }
    Settings settings;
    settings.out_dir      = argv[1];
    settings.threads      = std::clamp(std::atoi(argv[2]), 1, 256);
    settings.nodes        = std::max<int64_t>(1, std::atoll(argv[3]));
    settings.seed         = static_cast<unsigned>(std::atoll(argv[4]));
    settings.positions    = argc > 5 ? std::max<int64_t>(0, std::atoll(argv[5])) : 0;
    settings.random_plies = argc > 6 ? std::clamp(std::atoi(argv[6]), 0, 40) : 8;
    std::vector<std::thread> threads;
    for (int t = 0; t < settings.threads; ++t) {
        threads.emplace_back(worker, std::ref(settings), t);
    }
    std::thread reporter([&settings] {
        const auto start = std::chrono::steady_clock::now();
        while (settings.positions == 0 || settings.written.load() < settings.positions) {
            std::this_thread::sleep_for(std::chrono::seconds(30));
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "%.0f s: %lld games, %lld positions (%.0f/s), %lld moves\n", s,
                         static_cast<long long>(settings.games.load()),
                         static_cast<long long>(settings.written.load()),
                         static_cast<double>(settings.written.load()) / s,
                         static_cast<long long>(settings.moves.load()));
        }
    });
    for (std::thread& t : threads) {
        t.join();
    }
    reporter.join();
    return 0;
}
