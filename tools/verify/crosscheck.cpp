// Random games on both boards side by side. The engine's board chooses and plays each move;
// the fast board plays the same move and is compared in every position reached.
#include "verify/crosscheck.h"

#include "board/make_move.h"
#include "board/move_generation.h"
#include "board/position.h"
#include "board/setup.h"
#include "strong/board/movegen.h"

#include <algorithm>
#include <vector>

namespace full {

namespace {

constexpr int MAX_GAME_PLIES = 400;

// Squares are numbered file + 8 * rank from 0, so e2 is 4 + 8 = 12.
FastMove fast_of(const Move& m) {
    const int promotion = m.promotion == NO_PROMOTION ? 0 : m.promotion;
    return make_fast_move(m.from_file + 8 * m.from_rank, m.to_file + 8 * m.to_rank, promotion);
}

// Sorting makes the lists comparable whatever order each generator uses. Duplicates stay, so a
// move generated twice shows up as a difference.
std::vector<FastMove> sorted_moves(const FastMoveList& list) {
    std::vector<FastMove> moves;
    for (int i = 0; i < list.count; ++i) {
        moves.push_back(list.moves[i].move);
    }
    std::sort(moves.begin(), moves.end());
    return moves;
}

// Keeps the first four FEN fields. The clocks must stay out of the comparison because
// cross_check_boards() sets the engine position's fifty-move counter to 0 after each move.
std::string without_clocks(const std::string& fen) {
    std::size_t cut = 0;
    for (int fields = 0; fields < 4 && cut != std::string::npos; ++fields) {
        cut = fen.find(' ', cut + 1);
    }
    return fen.substr(0, cut);
}

// What differs between the boards in this position; empty when nothing does.
std::string compare(const Position& pos, const Board& played, const MoveList& engine_moves) {
    Board fresh;
    if (!fresh.set_position(pos)) {
        return "the position does not convert";
    }
    // `fresh` is built from the engine's position and `played` was carried along move by move, so
    // a difference points to an error in playing moves. Comparing the key with compute_key() also
    // catches a key that drifted while being updated.
    if (without_clocks(fresh.fen()) != without_clocks(played.fen()) ||
        fresh.key() != played.key() || played.key() != played.compute_key() ||
        fresh.checkers() != played.checkers() || fresh.placement() != played.placement()) {
        return "the played board differs from the converted one: " + played.fen();
    }
    std::vector<FastMove> expected;
    for (int i = 0; i < engine_moves.count; ++i) {
        expected.push_back(fast_of(engine_moves.moves[i]));
    }
    std::sort(expected.begin(), expected.end());
    FastMoveList all, tactical, quiet;
    generate(played, GenKind::ALL, all);
    generate(played, GenKind::TACTICAL, tactical);
    generate(played, GenKind::QUIET, quiet);
    if (sorted_moves(all) != expected) {
        return "the legal moves differ";
    }
    // Copied before the quiet moves are added to `tactical` below; afterwards that list holds all
    // moves and could no longer tell which were generated as tactical.
    const std::vector<FastMove> tactical_moves = sorted_moves(tactical);
    for (int i = 0; i < quiet.count; ++i) {
        tactical.add(quiet.moves[i].move);
    }
    // A move present in both lists would appear twice here and fail the comparison, so this also
    // proves that the two kinds do not overlap.
    if (sorted_moves(tactical) != expected) {
        return "the tactical and quiet moves do not make up the legal ones";
    }
    for (const FastMove m : expected) {
        const bool listed_tactical =
            std::binary_search(tactical_moves.begin(), tactical_moves.end(), m);
        if (!played.is_legal(m) || played.is_tactical(m) != listed_tactical) {
            return "a legal move is misjudged: " + fast_move_text(m);
        }
    }
    return {};
}

// A game's first position: the ordinary one, or a Chess960 one chosen by `random`.
void start_game(Position& pos, bool chess960, uint64_t random) {
    if (!chess960) {
        set_initial_position(pos);
        return;
    }
    // Both sides get the same arrangement, with Black's letters in lower case as FEN requires.
    std::string white = chess960_first_rank(static_cast<int>(random % 960));
    std::string black = white;
    std::transform(black.begin(), black.end(), black.begin(),
                   [](char c) { return static_cast<char>(c - 'A' + 'a'); });
    setup_from_fen(black + "/pppppppp/8/8/8/8/PPPPPPPP/" + white + " w KQkq - 0 1", pos, true);
}

}  // namespace

// Splits the number into independent choices, 4 * 4 * 6 * 10 = 960. For 518: 518 % 4 = 2 puts a
// bishop on f1, 129 % 4 = 1 one on c1, 32 % 6 = 2 the queen on the third free square, d1, and
// knight pair 5 is {1, 3}, b1 and g1. Rook, king and rook fill the rest: RNBQKBNR.
std::string chess960_first_rank(int number) {
    std::string rank(8, '.');
    const auto place_on_free = [&rank](int nth, char piece) {
        for (char& square : rank) {
            // `nth` is lowered only on free squares, since the second test is not reached on a
            // taken one.
            if (square == '.' && nth-- == 0) {
                square = piece;
                return;
            }
        }
    };
    constexpr int KNIGHTS[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                    {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    number                       = std::clamp(number, 0, 959);
    // One bishop goes to an odd index and the other to an even one, so they stand on squares of
    // different colours.
    rank[2 * (number % 4) + 1]   = 'B';
    number /= 4;
    rank[2 * (number % 4)] = 'B';
    number /= 4;
    place_on_free(number % 6, 'Q');
    number /= 6;
    place_on_free(KNIGHTS[number][1], 'N');  // the later square first: the earlier stays put
    place_on_free(KNIGHTS[number][0], 'N');
    // Three squares are left, and filling them from the left puts the king between the rooks.
    place_on_free(0, 'R');
    place_on_free(0, 'K');
    place_on_free(0, 'R');
    return rank;
}

CrossCheckResult cross_check_boards(uint64_t seed, uint64_t positions, bool chess960) {
    CrossCheckResult result;
    // The generator below would stay at zero forever once there; the added 1 gives seed 0 a usable
    // start. The same seed repeats the same games.
    uint64_t random = seed * 0x9E3779B97F4A7C15ULL + 1;
    auto next       = [&random]() {
        random ^= random << 13;
        random ^= random >> 7;
        random ^= random << 17;
        return random;
    };
    while (result.positions < positions) {
        Position pos;
        start_game(pos, chess960, next());
        Board board;
        board.set_position(pos);
        for (int ply = 0; ply < MAX_GAME_PLIES && result.positions < positions; ++ply) {
            MoveList list;
            generate_moves(pos, list, -1, 0, 0, 0);
            const std::string difference = compare(pos, board, list);
            ++result.positions;
            result.moves += list.count;
            if (!difference.empty()) {
                result.agree            = false;
                result.first_difference = board.fen() + ": " + difference;
                return result;
            }
            // A made-up move that is not legal must be refused.
            const FastMove invented = static_cast<FastMove>(next() & 0x7FFF);
            bool listed             = false;
            // The random bits may happen to form a legal move, which the board is right to accept,
            // so only unlisted ones are tested.
            for (int i = 0; i < list.count; ++i) {
                listed = listed || fast_of(list.moves[i]) == invented;
            }
            if (!listed && board.is_legal(invented)) {
                result.agree            = false;
                result.first_difference = board.fen() + ": accepts " + fast_move_text(invented);
                return result;
            }
            // Mate or stalemate ends the game, and the choice below would otherwise divide by
            // zero.
            if (list.count == 0) {
                break;
            }
            const Move& chosen = list.moves[next() % list.count];
            make_move(pos, chosen, 1);
            pos.side_to_move       = static_cast<uint8_t>(pos.side_to_move ^ 1);
            pos.fifty_move_counter = 0;
            // Both boards must make the same move before the next comparison; the fast board is
            // never rebuilt within a game, so its errors can add up and be seen.
            board.play(fast_of(chosen));
        }
    }
    return result;
}

}  // namespace full
