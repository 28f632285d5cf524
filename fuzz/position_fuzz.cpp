// Fuzz target for positions and move texts, without a running engine (fast enough for
// millions of inputs): the input's first line is FEN text and the rest move words. The FEN
// checker of the UCI front end reads the text, the engine's board is set up from it, and
// then, for the set-up position and after every move word that names a legal move, the
// engine's board and the full search's board must list the same legal moves. Each word is
// also read as a coordinate move and as a move in algebraic notation. A disagreement aborts.
#include "board/legal_move.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/san.h"
#include "board/setup.h"
#include "fuzz/board_check.h"
#include "strong/board/movegen.h"
#include "uci/uci_fen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using board_check::compare_boards;

namespace {

constexpr std::size_t MAX_WORDS = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = text.find('\n');
    const std::string fen      = text.substr(0, line_end);
    const bool well_formed     = malformed_fen_reason(fen).empty();
    if (well_formed) {
        fen_halfmove_clock(fen);
    }
    Position pos;
    if (setup_from_fen(fen, pos) != SetupStatus::OK) {
        return 0;
    }
    compare_boards(pos);
    std::istringstream words(line_end == std::string::npos ? "" : text.substr(line_end + 1));
    std::string word;
    for (std::size_t n = 0; n < MAX_WORDS && words >> word; ++n) {
        Move by_san;
        san_to_move(pos, word, by_san);
        Move move;
        if (!legal_move_from_text(pos, word, move)) {
            continue;
        }
        make_move(pos, move, 1);
        pos.side_to_move       = static_cast<uint8_t>(pos.side_to_move ^ 1);
        pos.fifty_move_counter = 0;
        compare_boards(pos);
    }
    return 0;
}
