// Data and tuning for the full search's evaluation weights (see tools/tuning/README.md).
//
//   quodrel-full-tune selfplay GAMES NODES SEED OUT   plays GAMES games of the full search
//       against itself at NODES nodes a move from random book openings and writes quiet
//       positions with the game's result: "FEN;RESULT" with RESULT 1, 0.5 or 0 for White
//   quodrel-full-tune tune DATA PASSES                fits the weights to the results
//       (a Texel-style fit: a logistic of the evaluation against the result, the mean
//       squared error lowered by changing one weight at a time) and prints them
//   quodrel-full-tune match WEIGHTS PAIRS NODES SEED  plays pairs of games from random
//       openings between the printed weights in file WEIGHTS and the engine's own
#include "selfplay_game.h"
#include "strong/board/board_link.h"
#include "strong/engine.h"
#include "strong/eval/evaluation.h"
#include "strong/search/move_order.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Finds the source tree through the path the compiler recorded for this file, cut at the last
// "/tools/": "/src/q/tools/quodrel_full_tune.cpp" gives "/src/q". The book is therefore read from
// the tree the program was built in, which must still be there at run time.
std::string source_root() {
    std::string path = __FILE__;
    return path.substr(0, path.rfind("/tools/"));
}

// Writes rank 8 first, as FEN does, while board index 0 is the first square of rank 1. En passant
// is written as "-" and the clocks as "0 1" whatever the game's state; the fit reads only the
// board, the side and the kings from these texts.
std::string fen_of(const Position& pos) {
    // Indexed by the piece type, so the order of the letters must follow the type codes, with the
    // empty square at 0.
    constexpr char LETTERS[] = ".prnbqk";
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const uint8_t code = pos.board[rank * 8 + file];
            if (code == EMPTY) {
                ++empty;
                continue;
            }
            // A run of empty squares is written only when a piece or the end of the rank closes
            // it: four empty squares, a white pawn and three empty squares become "4P3".
            if (empty > 0) {
                fen += static_cast<char>('0' + empty);
                empty = 0;
            }
            const char letter = LETTERS[code & TYPE_MASK];
            fen += (code & WHITE_PART) ? static_cast<char>(letter - 32) : letter;
        }
        if (empty > 0) {
            fen += static_cast<char>('0' + empty);
        }
        if (rank > 0) {
            fen += '/';
        }
    }
    fen += pos.side_to_move == WHITE ? " w " : " b ";
    std::string castle;
    castle += pos.white_castle_right == 1 ? "K" : "";
    castle += pos.white_castle_left == 1 ? "Q" : "";
    castle += pos.black_castle_right == 1 ? "k" : "";
    castle += pos.black_castle_left == 1 ? "q" : "";
    fen += castle.empty() ? "-" : castle;
    return fen + " - 0 1";
}

// Lines under 48 characters, the length of twelve plies without promotions, are left out. A file
// that cannot be opened gives an empty list.
std::vector<std::string> book_lines() {
    std::ifstream in(source_root() + "/data/quodrelmasters.book");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.size() >= 48) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Book moves go through play() like searched ones, so the key, the reversible-ply count and the
// earlier keys already cover the opening when the search takes over.
struct Game : SelfPlayGame {
    // Plays the first moves of a book line (coordinate text, promotions with a letter).
    void open(const std::string& line, int plies) {
        std::size_t i = 0;
        for (int n = 0; n < plies && i + 4 <= line.size(); ++n) {
            std::string text = line.substr(i, 4);
            i += 4;
            // A 'b' after a move to the first or last rank can be a bishop promotion or the file
            // of the next move, and the character behind it decides. In "e1g1b8c6" a digit
            // follows, so the 'b' starts the next move; in "a7a8bg8f6" a letter follows, so it
            // belongs to the promotion.
            if ((text[3] == '8' || text[3] == '1') && i < line.size() &&
                std::string("qrbn").find(line[i]) != std::string::npos &&
                (i + 1 == line.size() || !std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
                text += line[i++];
            }
            Move m{};
            // A move that cannot be read ends the opening early; the game then starts from the
            // position reached so far.
            if (!full::move_from_string(pos, text, m)) {
                return;
            }
            play(m);
        }
    }
};

// Plays one game; returns White's result and appends the quiet positions met to `fens`.
double play_game(full::Engine& white_search, full::Engine& black_search, Game& game, int64_t nodes,
                 std::vector<std::string>& fens) {
    int white_ahead = 0, black_ahead = 0;
    for (int ply = 0; ply < 300; ++ply) {
        // Draws are settled before the search, so a drawn position costs no nodes and is not
        // recorded.
        if (game.fifty >= 100 || game.repeated_twice() || game.bare()) {
            return 0.5;
        }
        FullSearchLimits limits;
        limits.max_nodes         = nodes;
        const bool white         = game.pos.side_to_move == WHITE;
        full::Engine& search     = white ? white_search : black_search;
        const FullSearchResult r = search.search(game.pos, game.keys, limits, 1, nullptr, {});
        if (!r.has_move) {
            // Without a legal move the side to move is mated when in check, which loses for it,
            // and stalemated otherwise.
            return full::in_check(game.pos) ? (white ? 0.0 : 1.0) : 0.5;
        }
        // The search scores for the side to move; from here on the score is White's, so plies of
        // both sides can be compared.
        const int score = white ? r.last.score_cp : -r.last.score_cp;
        // A game is adjudicated after six plies in a row beyond 600 for the same side, three from
        // each player, so both searches must agree. One score of 590 sets White's count back to 0.
        white_ahead     = score > 600 ? white_ahead + 1 : 0;
        black_ahead     = score < -600 ? black_ahead + 1 : 0;
        if (white_ahead >= 6 || black_ahead >= 6) {
            return white_ahead >= 6 ? 1.0 : 0.0;
        }
        // The fit compares the bare evaluation with the result, without a search, so positions in
        // check or with a tactical best move are left out: their value depends on the moves to
        // come. The text is taken before the move is played.
        if (!full::in_check(game.pos) && !full::is_tactical(game.pos, r.best) &&
            std::abs(score) < 2000) {
            fens.push_back(fen_of(game.pos));
        }
        game.play(r.best);
    }
    // A game still open after 300 searched plies counts as a draw.
    return 0.5;
}

// `lines` must not be empty, since its size is the divisor that picks the line.
Game opening(const std::vector<std::string>& lines, std::mt19937& random) {
    Game game;
    full::position_from_fen_text(
        game.pos, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", nullptr);
    game.pos.history_count = 0;
    // The key has to be set before the book moves, because play() stores it among the earlier keys
    // and derives the next one from it.
    game.key               = full::Engine::key_of(game.pos);
    // Plays 6 to 13 plies of the line, fewer when the line ends first.
    game.open(lines[random() % lines.size()], 6 + static_cast<int>(random() % 8));
    return game;
}

int selfplay(int games, int64_t nodes, unsigned seed, const std::string& out_path) {
    const std::vector<std::string> lines = book_lines();
    if (lines.empty()) {
        std::fprintf(stderr, "no book lines\n");
        return 1;
    }
    std::mt19937 random(seed);
    // Appending lets runs with different seeds gather in one data file.
    std::ofstream out(out_path, std::ios::app);
    full::Engine search(8);
    double points = 0;
    for (int g = 0; g < games; ++g) {
        Game game = opening(lines, random);
        search.clear();
        // Positions wait here until the game ends, since each is written with a result that is not
        // known before.
        std::vector<std::string> fens;
        const double result = play_game(search, search, game, nodes, fens);
        points += result;
        for (const std::string& fen : fens) {
            out << fen << ';' << result << '\n';
        }
        std::fprintf(stderr, "game %d: %.1f (%zu positions)\n", g + 1, result, fens.size());
    }
    std::fprintf(stderr, "White scored %.1f of %d\n", points, games);
    return 0;
}

// Holds just what the evaluation needs, to keep large data sets small in memory. The kings are
// stored as White's file and rank, then Black's, and mean_error() must unpack them in that order.
// The result is from White's side.
struct Sample {
    uint8_t board[64];
    uint8_t side;
    int8_t kings[4];
    float result;
};

// Lines without a ';' or with an unreadable FEN are skipped. The text after the ';' must begin
// with a number, as std::stof throws otherwise.
std::vector<Sample> load_samples(const std::string& path) {
    std::vector<Sample> samples;
    std::ifstream in(path);
    Position pos;
    for (std::string line; std::getline(in, line);) {
        const std::size_t cut = line.find(';');
        if (cut == std::string::npos ||
            !full::position_from_fen_text(pos, line.substr(0, cut), nullptr)) {
            continue;
        }
        Sample s{};
        std::copy(pos.board, pos.board + 64, s.board);
        s.side     = pos.side_to_move;
        s.kings[0] = pos.white_king_file;
        s.kings[1] = pos.white_king_rank;
        s.kings[2] = pos.black_king_file;
        s.kings[3] = pos.black_king_rank;
        s.result   = std::stof(line.substr(cut + 1));
        samples.push_back(s);
    }
    return samples;
}

// Needs at least one sample, and must not run in two threads at once because the position is
// static.
double mean_error(const std::vector<Sample>& samples, const full::EvalWeights& w, double k) {
    static Position pos;  // only the board, the side and the kings are read
    double total = 0;
    for (const Sample& s : samples) {
        std::copy(s.board, s.board + 64, pos.board);
        pos.side_to_move    = s.side;
        pos.white_king_file = s.kings[0];
        pos.white_king_rank = s.kings[1];
        pos.black_king_file = s.kings[2];
        pos.black_king_rank = s.kings[3];
        int score           = full::evaluate(pos, w, full::EvalStyle{});
        score               = s.side == WHITE ? score : -score;
        // Turns the score into an expected result from 0 to 1. With k = 1 a score of 400 gives 1 /
        // (1 + 0.1), about 0.909, so a won game adds about 0.008 and a lost one about 0.826.
        const double p      = 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0));
        total += (s.result - p) * (s.result - p);
    }
    return total / static_cast<double>(samples.size());
}

// read_weights() splits these lines at white space, so a term's name must be a single word and the
// order of the columns must stay.
void print_weights(const full::EvalWeights& w) {
    for (int t = 0; t < full::TERM_COUNT; ++t) {
        std::printf("%-20s mg %5d  eg %5d\n", full::term_name(t), w.mg[t], w.eg[t]);
    }
}

int tune(const std::string& path, int passes) {
    const std::vector<Sample> samples = load_samples(path);
    if (samples.empty()) {
        std::fprintf(stderr, "no samples in %s\n", path.c_str());
        return 1;
    }
    full::EvalWeights w = full::default_weights();
    double best_k = 1.0, best = 1e9;
    // K is fitted once to the starting weights and then held, so every later drop in the error
    // comes from the weights.
    for (double k = 0.4; k <= 2.0; k += 0.05) {
        const double e = mean_error(samples, w, k);
        if (e < best) {
            best   = e;
            best_k = k;
        }
    }
    std::printf("%zu positions, K %.2f, error %.6f\n", samples.size(), best_k, best);
    for (int pass = 0; pass < passes; ++pass) {
        bool improved = false;
        for (int t = 0; t < full::TERM_COUNT * 2; ++t) {
            // One index runs through both tables: with 10 terms, t = 3 is mg[3] and t = 13 is
            // eg[3].
            int& value = t < full::TERM_COUNT ? w.mg[t] : w.eg[t - full::TERM_COUNT];
            // A step is kept only if it lowers the error, and otherwise undone before the next
            // one. A weight of 50 is tried at 52, then at 48, and returns to 50 if neither helps;
            // it moves by at most 2 in a pass. Each try evaluates all samples again.
            for (const int step : {+2, -2}) {
                value += step;
                const double e = mean_error(samples, w, best_k);
                if (e < best) {
                    best     = e;
                    improved = true;
                    break;
                }
                value -= step;
            }
        }
        std::printf("pass %d: error %.6f\n", pass + 1, best);
        std::fflush(stdout);
        // Another pass would try the same steps from the same weights, so it could not improve
        // either.
        if (!improved) {
            break;
        }
    }
    print_weights(w);
    return 0;
}

// Reads weights as the tuner prints them: "name mg VALUE eg VALUE" a line.
bool read_weights(const std::string& path, full::EvalWeights& w) {
    std::ifstream in(path);
    std::string name, mg_word, eg_word;
    int mg = 0, eg = 0, read = 0;
    // Reading stops at the first text that does not fit the pattern, so the weight lines must come
    // first in the file, without the tuner's "positions" and "pass" lines above them. Unknown
    // names are ignored, and terms not named keep the value `w` came with.
    while (in >> name >> mg_word >> mg >> eg_word >> eg) {
        for (int t = 0; t < full::TERM_COUNT; ++t) {
            if (name == full::term_name(t)) {
                w.mg[t] = mg;
                w.eg[t] = eg;
                ++read;
            }
        }
    }
    return read > 0;
}

// Pairs of games from random book openings, each side once White: the weights in `path`
// against the engine's own. Prints the score of the weights in `path`.
int match(const std::string& path, int pairs, int64_t nodes, unsigned seed) {
    full::EvalWeights trial = full::default_weights();
    if (!read_weights(path, trial)) {
        std::fprintf(stderr, "no weights in %s\n", path.c_str());
        return 1;
    }
    const std::vector<std::string> lines = book_lines();
    std::mt19937 random(seed);
    full::Engine own(8), other(8);
    own.set_weights(full::default_weights());  // both sides by weights, not by the network
    other.set_weights(trial);
    double points = 0;
    std::vector<std::string> unused;
    for (int p = 0; p < pairs; ++p) {
        // Both games of a pair start from the same position with colours exchanged, so an opening
        // that favours one side favours each set of weights once.
        const Game start = opening(lines, random);
        for (int colour = 0; colour < 2; ++colour) {
            Game game = start;
            own.clear();
            other.clear();
            const double white_result = colour == 0 ? play_game(other, own, game, nodes, unused)
                                                    : play_game(own, other, game, nodes, unused);
            // play_game() returns White's result, so it is turned round when the trial weights
            // play Black: a White loss, 0.0, is then a full point for them.
            points += colour == 0 ? white_result : 1.0 - white_result;
        }
        std::fprintf(stderr, "after %d games: %.1f\n", 2 * (p + 1), points);
    }
    // Two games a pair make 100 * points / (2 * pairs) into 50 * points / pairs: 12 points from 10
    // pairs are 60%.
    std::printf("trial weights: %.1f of %d (%.1f%%)\n", points, 2 * pairs, 50.0 * points / pairs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    // Each command needs its exact number of arguments; anything else falls through to the usage
    // text and exit code 2.
    if (command == "selfplay" && argc == 6) {
        return selfplay(std::atoi(argv[2]), std::atoll(argv[3]),
                        static_cast<unsigned>(std::atoi(argv[4])), argv[5]);
    }
    if (command == "match" && argc == 6) {
        return match(argv[2], std::atoi(argv[3]), std::atoll(argv[4]),
                     static_cast<unsigned>(std::atoi(argv[5])));
    }
    if (command == "tune" && argc == 4) {
        return tune(argv[2], std::atoi(argv[3]));
    }
    std::fprintf(stderr, "usage: quodrel-full-tune selfplay GAMES NODES SEED OUT\n"
                         "       quodrel-full-tune tune DATA PASSES\n"
                         "       quodrel-full-tune match WEIGHTS PAIRS NODES SEED\n");
    return 2;
}
