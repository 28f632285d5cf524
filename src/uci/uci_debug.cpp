// "go perft", "d" and "eval" on the full search's board of the game's position.
#include "uci/uci_debug.h"

#include "book/polyglot_key.h"
#include "game/game.h"
#include "strong/board/board_link.h"
#include "strong/board/movegen.h"
#include "strong/eval/evaluation.h"
#include "strong/nnue/network.h"
#include "uci/uci_moves.h"
#include "uci/uci_options.h"
#include "uci/uci_output.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

// Squares count from a1 = 0 along each rank, so 28 gives file 28 % 8 = 4 ('e') and rank 28 / 8 = 3
// ('4'): "e4".
std::string square_text(int square) {
    return {static_cast<char>('a' + square % 8), static_cast<char>('1' + square / 8)};
}

// Centipawns as pawns with a sign: "+0.25".
std::string pawns(int centipawns) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", centipawns / 100.0);
    return text;
}

// Sets `board` up from the game's position. On failure it has already written the info line, so
// callers only return, before any output of their own.
bool game_board(full::Board& board) {
    if (board.set_position(game.position)) {
        return true;
    }
    write_uci_line("info string the position cannot be read");
    return false;
}

// The groups of hand-written terms "eval" reports, as runs of the term list.
struct TermGroup {
    const char* name;
    int first;
    int last;
};
// Each entry is an inclusive run of term numbers, so the terms between `first` and `last` must
// stay contiguous in the enumeration. A term moved into or out of a run changes what its group
// reports. Names must fit the 19-character column that write_uci_eval pads them to, or they are
// cut.
constexpr TermGroup TERM_GROUPS[] = {
    {"material", full::MATERIAL_PAWN, full::MATERIAL_QUEEN},
    {"mobility", full::MOBILITY_KNIGHT, full::MOBILITY_QUEEN},
    {"passed pawns", full::PASSED_RANK_2, full::PASSED_FREE_PATH},
    {"pawn structure", full::PAWN_DOUBLED, full::PAWN_SUPPORTED},
    {"bishops and rooks", full::BISHOP_PAIR, full::ROOK_SEVENTH},
    {"king safety", full::KING_SHIELD_PAWN, full::KING_ATTACK_QUEEN},
    {"tempo", full::TEMPO, full::TEMPO},
    {"threats", full::THREAT_BY_PAWN, full::KNIGHT_OUTPOST},
    {"passers and kings", full::PASSED_KING_PROXIMITY, full::PASSED_KING_PROXIMITY},
    {"king attack", full::KING_SAFE_CHECK, full::KING_LONE_ATTACKER},
};

// The hand-written score of `board` from White's side with only the terms of [first, last]
// weighted (none for first > last: the pieces' placement alone).
int white_score_with(const full::Board& board, int first, int last) {
    const full::EvalWeights& all = full::default_weights();
    // Value-initialised, so the weights outside the range stay zero and those terms add nothing
    // through them.
    full::EvalWeights some{};
    for (int term = first; term <= last; ++term) {
        some.mg[static_cast<std::size_t>(term)] = all.mg[static_cast<std::size_t>(term)];
        some.eg[static_cast<std::size_t>(term)] = all.eg[static_cast<std::size_t>(term)];
    }
    const int score = full::evaluate(board, some, full::EvalStyle{}, nullptr);
    // evaluate() scores from the side to move, so the sign flips when Black is to move: 40 for
    // Black becomes -40 for White.
    return board.side() == WHITE ? score : -score;
}

// The FEN of the board with the move number of the game: the number the set-up's FEN gave (1
// for the start position), counted on by the moves played since.
std::string game_fen(const full::Board& board) {
    std::string fen   = board.fen();
    int start         = 1;
    int black_first   = 0;
    // Used when no position is recorded: the move text takes five characters a ply. The max keeps
    // a negative length from turning into a huge unsigned count.
    std::size_t plies = static_cast<std::size_t>(std::max(game.move_text.length, 0)) / 5;
    if (const auto& last = uci_settings.last_position) {
        plies = last->moves.size();
        std::istringstream fields(last->fen);
        std::string placement, side, castling, en_passant, fifty;
        int number = 0;
        // An empty FEN, which stands for the start position, fails this extraction, so the count
        // stays at move 1 with White first.
        if (fields >> placement >> side >> castling >> en_passant >> fifty >> number) {
            start       = std::max(number, 1);
            // The move number rises after Black's move, so a set-up with Black to move is half a
            // move ahead. From "b ... 10", one ply gives 10 + (1 + 1) / 2 = 11; from "w ... 10",
            // one ply gives 10 + 1 / 2 = 10.
            black_first = side == "b" ? 1 : 0;
        }
    }
    const std::size_t cut = fen.find_last_of(' ');
    const long number     = start + static_cast<long>((plies + black_first) / 2);
    // Only the last field is replaced: everything up to and including the final blank is kept from
    // the board's own FEN.
    return fen.substr(0, cut + 1) + std::to_string(std::min(number, 99999L));
}

}  // namespace

void write_uci_perft(int depth) {
    full::Board board;
    if (!game_board(board)) {
        return;
    }
    full::FastMoveList list;
    full::generate(board, full::GenKind::ALL, list);
    uint64_t total = 0;
    for (int i = 0; i < list.count; ++i) {
        // Each root move is played on a fresh copy, so nothing has to be taken back before the
        // next one.
        full::Board child = board;
        child.play(list.moves[i].move);
        // The root move itself uses up one ply, so the subtree is counted to depth - 1. At depth 1
        // or less each move counts as one leaf and the total equals the number of legal moves.
        const uint64_t count = depth <= 1 ? 1 : full::fast_perft(child, depth - 1);
        total += count;
        const Move move = full::move_of(list.moves[i].move);
        write_uci_line(uci_move_text(game.position, move) + ": " + std::to_string(count));
    }
    write_uci_line("");
    write_uci_line("Nodes searched: " + std::to_string(total));
}

void write_uci_board() {
    full::Board board;
    if (!game_board(board)) {
        return;
    }
    const std::string rule = " +---+---+---+---+---+---+---+---+";
    write_uci_line("");
    write_uci_line(rule);
    // Ranks run from 7 down to 0 so that White's first rank is printed at the bottom, above the
    // file letters.
    for (int rank = 7; rank >= 0; --rank) {
        std::string row = " |";
        for (int file = 0; file < 8; ++file) {
            const uint8_t code = board.piece_on(8 * rank + file);
            char letter        = code == EMPTY ? ' ' : PIECE_FACTS[code & TYPE_MASK].letter;
            // Piece letters come from the table in upper case; Black's are shifted to lower case,
            // as in a FEN.
            if ((code & COLOUR_MASK) == BLACK_PART) {
                letter = static_cast<char>(letter + ('a' - 'A'));
            }
            row.push_back(' ');
            row.push_back(letter);
            row.append(" |");
        }
        write_uci_line(row + " " + std::to_string(rank + 1));
        write_uci_line(rule);
    }
    write_uci_line("   a   b   c   d   e   f   g   h");
    write_uci_line("");
    write_uci_line("Fen: " + game_fen(board));
    char key[32];
    // Padded with zeros to 16 upper-case hex digits, so the key has the same width whatever its
    // value.
    std::snprintf(key, sizeof key, "%016" PRIX64, polyglot_key(game.position));
    write_uci_line(std::string("Key: ") + key);
    std::string checkers = "Checkers:";
    for (int square = 0; square < 64; ++square) {
        // Bit n of the checkers' mask is square n. The one must be 64 bits wide, as shifting an
        // int this far would be undefined for the upper squares.
        if (board.checkers() & (uint64_t{1} << square)) {
            checkers.push_back(' ');
            checkers.append(square_text(square));
        }
    }
    write_uci_line(checkers);
}

void write_uci_eval() {
    full::Board board;
    if (!game_board(board)) {
        return;
    }
    // Leaves before either evaluation is called, so a position in check gets this one line and no
    // table.
    if (board.in_check()) {
        write_uci_line("Final evaluation: none (in check)");
        return;
    }
    // The network's score is relative to the side to move and is turned to White's side below. The
    // number is shown only when network_ready() says a network is loaded.
    const int side_view = full::network_score(board);
    const int network   = board.side() == WHITE ? side_view : -side_view;
    write_uci_line("Evaluation network: " +
                   (full::network_ready() ? pawns(network) : std::string("not loaded")) +
                   " (White's side; the full search's score)");
    write_uci_line("");
    write_uci_line("Hand-written evaluation (the limited levels), White's side:");
    // The range 1 to 0 is empty, so no term is weighted and what remains is the baseline taken off
    // each group below.
    const int placement = white_score_with(board, 1, 0);
    write_uci_line("  placement          " + pawns(placement));
    for (const TermGroup& group : TERM_GROUPS) {
        // Every call includes the placement, so it is subtracted to leave the group alone: 130
        // with material and 30 without it shows +1.00.
        const int alone  = white_score_with(board, group.first, group.last) - placement;
        std::string name = group.name;
        // Pads the name to the width of the "placement" and "total" labels so that the scores line
        // up.
        name.resize(19, ' ');
        write_uci_line("  " + name + pawns(alone));
    }
    // The king's danger and the scaling of pawnless endings do not add up term by term.
    const int total = white_score_with(board, 0, full::TERM_COUNT - 1);
    write_uci_line("  total              " + pawns(total));
}
