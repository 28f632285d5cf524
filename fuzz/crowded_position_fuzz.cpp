// Fuzz target for positions crowded with queens, where the move lists reach their limits: the
// input's bytes become a board (each byte a square's piece, most of them queens, a king of
// each side wherever two bytes say), which is set up as every set-up is. In that position and
// after a few of its moves, the engine's board and the full search's board must list the same
// legal moves, and neither generator may fill its list (a position that does has moves it
// cannot list). Then the full search runs a hundred nodes of it (by the hand-written
// evaluation, for at most 2 ms) on a small table kept from one input to the next. A
// disagreement or a full list aborts.
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/setup.h"
#include "fuzz/board_check.h"
#include "strong/board/movegen.h"
#include "strong/engine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int SEARCH_NODES = 100;
constexpr int SEARCH_MS    = 2;
constexpr int MOVES_PLAYED = 4;

// A square's piece from one byte: queens of both sides most often, the other pieces less.
char piece_letter(uint8_t byte) {
    constexpr char LETTERS[] = "QQQQQQqqqqqq....RrBbNnPp";
    return LETTERS[byte % (sizeof LETTERS - 1)];
}

// FEN text of the board the bytes describe: byte 0 the side to move, bytes 1 and 2 the kings'
// squares, then one byte a square from a8 on (squares past the input stay empty).
std::string crowded_fen(const uint8_t* data, std::size_t size) {
    char squares[64];
    for (int i = 0; i < 64; ++i) {
        squares[i] = static_cast<std::size_t>(i) + 3 < size ? piece_letter(data[i + 3]) : '.';
    }
    const int white_king = size > 1 ? data[1] % 64 : 60;
    int black_king       = size > 2 ? data[2] % 64 : 4;
    if (black_king == white_king) {
        black_king = (white_king + 32) % 64;
    }
    squares[white_king] = 'K';
    squares[black_king] = 'k';
    std::string fen;
    for (int rank = 0; rank < 8; ++rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char piece = squares[rank * 8 + file];
            if (piece == '.') {
                ++empty;
                continue;
            }
            if (empty > 0) {
                fen += static_cast<char>('0' + empty);
                empty = 0;
            }
            fen += piece;
        }
        if (empty > 0) {
            fen += static_cast<char>('0' + empty);
        }
        fen += rank < 7 ? '/' : ' ';
    }
    fen += size > 0 && (data[0] & 1) ? "b - - 0 1" : "w - - 0 1";
    return fen;
}

// The checks of one position; false when it has no legal move.
bool check_position(const Position& pos, MoveList& legal) {
    board_check::compare_boards(pos);
    generate_moves(pos, legal, -1, 0, 0, 0);
    MoveList pseudo;
    generate_moves(pos, pseudo, -1, 0, 0, 1);
    if (legal.count >= MAX_MOVES || pseudo.count >= MAX_MOVES) {
        board_check::fail(pos, "the engine's move list is full");
    }
    return legal.count > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Position pos;
    if (setup_from_fen(crowded_fen(data, size), pos) != SetupStatus::OK) {
        return 0;
    }
    const Position start = pos;
    for (int played = 0; played < MOVES_PLAYED; ++played) {
        MoveList legal;
        if (!check_position(pos, legal)) {
            break;
        }
        const std::size_t at = static_cast<std::size_t>(played) + 3;
        make_move(pos, legal.moves[(at < size ? data[at] : 0) % legal.count], 1);
        pos.side_to_move       = static_cast<uint8_t>(pos.side_to_move ^ 1);
        pos.fifty_move_counter = 0;
    }
    static full::Engine search(1);
    search.clear();
    FullSearchLimits limits;
    limits.max_depth = 1;
    limits.max_nodes = SEARCH_NODES;
    limits.network   = false;  // the network's sums of sixty pieces would take all the time
    // The first iteration, which no node limit cuts, can take minutes in such a position.
    limits.hard_ms = SEARCH_MS;
    search.search(start, {}, limits, 1, nullptr, {});
    return 0;
}
