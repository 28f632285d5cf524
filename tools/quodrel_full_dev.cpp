// A temporary UCI driver for the full search, for matches under xboard (through polyglot)
// before the engine's own UCI front end exists. Just enough UCI: uci, isready, ucinewgame,
// setoption Hash, position startpos/fen + moves, go (clock, movetime, depth, nodes,
// infinite), stop, quit. The search runs on a second thread so that stop is heard.
#include "search/full/board_link.h"
#include "search/full/full_search.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads commands on the main thread and runs each search on one worker thread, which prints its
// own info lines and the closing bestmove. The worker gets a copy of the game but shares the
// search object and the stop flag with the main thread. For that reason each command that changes
// the position, the hash or the search, and "go" itself, first stops and joins the worker.
constexpr const char* START_FEN    = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Held back from the clock or the move time on each move, so that delays outside the search do not
// overrun it.
constexpr int64_t MOVE_OVERHEAD_MS = 30;

struct Game {
    Position pos;
    // Keys of the positions before pos, oldest first; the key of pos itself is not among them.
    std::vector<uint64_t> earlier_keys;
};

void say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is block buffered, so without the flush the other program would wait for a
    // line still held here.
    std::fflush(stdout);
}

void set_position(Game& game, std::istringstream& in) {
    std::string word, fen;
    in >> word;
    if (word == "fen") {
        // A FEN contains blanks, so its words are gathered until "moves". That word is consumed
        // here, as in the other branch, so the loop below starts at the first move.
        while (in >> word && word != "moves") {
            fen += word + " ";
        }
    } else {
        fen = START_FEN;
        in >> word;  // "moves" or nothing
    }
    int clock = 0;
    if (!full::position_from_fen_text(game.pos, fen, &clock)) {
        full::position_from_fen_text(game.pos, START_FEN, &clock);
    }
    game.pos.history_count      = 0;
    // The cap at 100, the fifty-move limit in plies, comes before the cast because the counter has
    // only eight bits.
    game.pos.fifty_move_counter = static_cast<int8_t>(std::min(clock, 100));
    game.earlier_keys.clear();
    uint64_t key = FullSearch::key_of(game.pos);
    while (in >> word) {
        Move move{};
        // The first word that is not accepted as a move ends the list; the moves before it stay
        // played.
        if (!full::move_from_string(game.pos, word, move)) {
            break;
        }
        // Worked out before the move is played, while the board still shows the mover and its
        // target. An en passant capture has an empty target but counts as a pawn move.
        const bool irreversible = game.pos.board[full::to_square(move)] != EMPTY ||
                                  (game.pos.board[full::from_square(move)] & TYPE_MASK) == PAWN;
        const int fifty = irreversible ? 0 : std::min(game.pos.fifty_move_counter + 1, 100);
        game.earlier_keys.push_back(key);
        Position next;
        key                         = full::play_move(game.pos, key, move, next);
        game.pos                    = next;
        // Set after the copy, which would overwrite it.
        game.pos.fifty_move_counter = static_cast<int8_t>(fifty);
    }
}

// `side` picks the clock and increment: 0 for wtime and winc, 1 for btime and binc. Limits that
// are not named keep their defaults.
FullSearchLimits limits_from(std::istringstream& in, int side) {
    FullSearchLimits limits;
    int64_t time[2] = {0, 0}, inc[2] = {0, 0}, moves_to_go = 0, move_time = 0;
    std::string word;
    while (in >> word) {
        int64_t value = 0;
        // This word has no number after it; reading one would spoil the rest of the line.
        if (word == "infinite") {
            continue;
        }
        if (!(in >> value)) {
            break;
        }
        if (word == "wtime")
            time[0] = value;
        else if (word == "btime")
            time[1] = value;
        else if (word == "winc")
            inc[0] = value;
        else if (word == "binc")
            inc[1] = value;
        else if (word == "movestogo")
            moves_to_go = value;
        else if (word == "movetime")
            move_time = value;
        else if (word == "depth")
            limits.max_depth = static_cast<int>(value);
        else if (word == "nodes")
            limits.max_nodes = value;
    }
    // A fixed move time outranks the clocks: 1000 ms gives both limits 970.
    if (move_time > 0) {
        limits.hard_ms = limits.soft_ms = std::max<int64_t>(move_time - MOVE_OVERHEAD_MS, 5);
    } else if (time[side] > 0) {
        // With 60000 ms left, no increment and no movestogo, left is 59970 and hard is a third of
        // it, 19990. The soft limit is 59970 / 30 = 1999 and the hard limit four times that, 7996.
        // With movestogo 1 both limits become 19990.
        const int64_t left = std::max<int64_t>(time[side] - MOVE_OVERHEAD_MS, 5);
        const int64_t mtg  = moves_to_go > 0 ? std::min<int64_t>(moves_to_go, 30) : 30;
        const int64_t hard = std::max<int64_t>(std::min(left / 3 + inc[side], left - 10), 5);
        limits.soft_ms     = std::min(left / mtg + inc[side] * 3 / 4, hard);
        limits.hard_ms     = std::min(limits.soft_ms * 4, hard);
    }
    return limits;
}

void report(const FullIteration& it) {
    std::ostringstream line;
    line << "info depth " << it.depth << " seldepth " << it.seldepth << " score ";
    if (it.mate_moves != 0) {
        line << "mate " << it.mate_moves;
    } else {
        line << "cp " << it.score_cp;
    }
    line << " nodes " << it.nodes << " time " << it.elapsed_ms << " nps "
         << (it.elapsed_ms > 0 ? it.nodes * 1000 / it.elapsed_ms : 0) << " pv";
    for (const Move& m : it.pv) {
        line << ' ' << full::move_to_string(m);
    }
    say(line.str());
}

}  // namespace

int main() {
    FullSearch search(64);
    Game game;
    std::istringstream start("startpos");
    set_position(game, start);
    std::atomic<bool> stop{false};
    std::thread worker;
    // Waits until the worker has printed its bestmove. A search that ended by itself is still
    // joinable and must be joined too, since assigning to a joinable std::thread terminates the
    // program.
    auto finish = [&] {
        if (worker.joinable()) {
            stop = true;
            worker.join();
        }
    };
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "uci") {
            say("id name Quodrel full-dev");
            say("id author Velmorin");
            say("option name Hash type spin default 64 min 1 max 1024");
            say("uciok");
        } else if (command == "isready") {
            say("readyok");
        } else if (command == "ucinewgame") {
            finish();
            search.clear();
        } else if (command == "setoption") {
            std::string name, word;
            int value = 0;
            in >> word >> name >> word >> value;
            if (name == "Hash" && value > 0) {
                finish();
                search.resize_mb(value);
            }
        } else if (command == "position") {
            finish();
            set_position(game, in);
        } else if (command == "go") {
            finish();
            // Cleared only after the old worker is joined, or that search could miss its stop;
            // left set, it would tell the new search to stop.
            stop                          = false;
            const FullSearchLimits limits = limits_from(in, game.pos.side_to_move & 1);
            worker                        = std::thread([&search, &stop, limits, game] {
                const FullSearchResult r =
                    search.search(game.pos, game.earlier_keys, limits, 1, &stop, report);
                say(r.has_move ? "bestmove " + full::move_to_string(r.best) : "bestmove 0000");
            });
        } else if (command == "stop") {
            finish();
        } else if (command == "quit") {
            break;
        }
    }
    // Both "quit" and the end of input come here; destroying a joinable thread would terminate the
    // program.
    finish();
    return 0;
}
