// The evaluation network: the built-in weights are read, sums kept move by move equal sums
// made from scratch through every kind of move, and the score does not depend on which
// colour a position is seen from.
#include "strong/board/movegen.h"
#include "strong/nnue/network.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One step of a xorshift generator: the tests' games are the same on every run.
void next_random(uint64_t& random) {
    random ^= random << 13;
    random ^= random >> 7;
    random ^= random << 17;
}

using full::Accumulator;
using full::Board;

bool same_sums(const Accumulator& a, const Accumulator& b) {
    return std::equal(&a.values[0][0], &a.values[0][0] + 2 * full::NETWORK_HIDDEN, &b.values[0][0]);
}

TEST(Network, TheBuiltInWeightsAreRead) {
    EXPECT_TRUE(full::network_ready());
}

// A file cut short, one byte too long, or with another mark or hidden size is not read.
TEST(Network, DamagedFilesAreRefused) {
    const unsigned char* file = full::built_in_network_file();
    const std::size_t size    = full::built_in_network_size();
    ASSERT_TRUE(full::network_file_fits(file, size));
    std::vector<unsigned char> bytes(file, file + size);
    EXPECT_FALSE(full::network_file_fits(bytes.data(), size - 1));
    EXPECT_FALSE(full::network_file_fits(bytes.data(), 10));
    EXPECT_FALSE(full::network_file_fits(bytes.data(), 0));
    bytes.push_back(0);
    EXPECT_FALSE(full::network_file_fits(bytes.data(), bytes.size()));
    bytes.pop_back();
    for (const std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{9}}) {
        std::vector<unsigned char> damaged = bytes;
        damaged[at] ^= 0x20;
        EXPECT_FALSE(full::network_file_fits(damaged.data(), damaged.size())) << at;
    }
}

// Random games from positions that reach castling both ways (also Chess960), en passant,
// promotions with and without capture, and null moves: after every move the kept sums must
// be the sums of the new board.
TEST(Network, SumsKeptMoveByMoveEqualSumsFromScratch) {
    const char* const starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1",
        "n1r1b3/1P1P1P1P/8/8/8/3k4/1p1p1p1p/N1R1B2K w - - 0 1",
    };
    uint64_t random = 0x9E3779B97F4A7C15ULL;
    int checked     = 0;
    for (const char* fen : starts) {
        for (int game = 0; game < 20; ++game) {
            Board board;
            ASSERT_TRUE(board.set_fen(fen)) << fen;
            Accumulator kept;
            full::refresh_accumulator(board, kept);
            for (int ply = 0; ply < 80; ++ply) {
                full::FastMoveList list;
                full::generate(board, full::GenKind::ALL, list);
                if (list.count == 0) {
                    break;
                }
                next_random(random);
                Board child;
                child.copy_from(board);
                if (!board.in_check() && random % 16 == 0) {
                    child.play_null();
                } else {
                    child.play(list.moves[random % static_cast<uint64_t>(list.count)].move);
                }
                Accumulator next, fresh;
                full::update_accumulator(board, child, kept, next);
                full::refresh_accumulator(child, fresh);
                ASSERT_TRUE(same_sums(next, fresh)) << board.fen() << " then " << child.fen();
                EXPECT_EQ(full::network_score(next, child), full::network_score(child));
                board.copy_from(child);
                kept = next;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 5000);
}

// The score of `board` by the file's weights in plain integer loops, one neuron at a time:
// what every build's vector code must give.
int plain_score(const unsigned char* file, const Board& board) {
    namespace fmt   = nnue_format;
    constexpr int H = fmt::HIDDEN;
    int32_t sums[2][H];
    int pieces = 0;
    for (int view = 0; view < 2; ++view) {
        for (int j = 0; j < H; ++j) {
            sums[view][j] = fmt::read_le<int16_t>(file + fmt::B1_AT + 2 * j);
        }
    }
    constexpr int TYPE_OF[7] = {-1, 0, 3, 1, 2, 4, 5};  // the engine's P R N B Q K
    for (int sq = 0; sq < 64; ++sq) {
        const int code = board.piece_on(sq);
        if (code == EMPTY) {
            continue;
        }
        ++pieces;
        const int colour = (code & COLOUR_MASK) == BLACK_PART ? 1 : 0;
        for (int view = 0; view < 2; ++view) {
            const int row = fmt::feature(view, colour, TYPE_OF[code & TYPE_MASK], sq);
            for (int j = 0; j < H; ++j) {
                sums[view][j] += fmt::read_le<int16_t>(file + fmt::W1_AT + 2 * (row * H + j));
            }
        }
    }
    const int bucket       = fmt::bucket_of(pieces);
    const std::size_t w2at = fmt::W2_AT + 2 * std::size_t(bucket) * 2 * H;
    int64_t total          = 0;
    for (int half = 0; half < 2; ++half) {
        const int view = half == 0 ? board.side() : board.side() ^ 1;
        for (int j = 0; j < H; ++j) {
            const int64_t v = fmt::clipped(static_cast<int16_t>(sums[view][j]));
            total += v * v * fmt::read_le<int16_t>(file + w2at + 2 * (half * H + j));
        }
    }
    return fmt::centipawns(total, fmt::read_le<int32_t>(file + fmt::B2_AT + 4 * bucket));
}

// Through random games down to few pieces (every output bucket), the engine's score is the
// plain arithmetic's; the built-in weights and weights of the largest allowed output magnitude.
TEST(Network, ScoresAreThePlainIntegerArithmeticOfTheFile) {
    const unsigned char* file = full::built_in_network_file();
    std::vector<unsigned char> heavy(file, file + full::built_in_network_size());
    for (std::size_t at = nnue_format::W2_AT; at < nnue_format::B2_AT; at += 2) {
        const int16_t w = (at / 2) % 3 == 0 ? -nnue_format::OUTPUT_WEIGHT_LIMIT
                                            : nnue_format::OUTPUT_WEIGHT_LIMIT;
        std::memcpy(heavy.data() + at, &w, sizeof w);
    }
    const uint64_t sum = nnue_format::checksum(heavy.data(), nnue_format::CHECKSUM_AT);
    std::memcpy(heavy.data() + nnue_format::CHECKSUM_AT, &sum, sizeof sum);
    for (const unsigned char* weights : {file, static_cast<const unsigned char*>(heavy.data())}) {
        ASSERT_EQ(full::use_network(weights, full::built_in_network_size(), "test"), "");
        uint64_t random  = 0x2545F4914F6CDD1DULL;
        int buckets_seen = 0;
        for (int game = 0; game < 12; ++game) {
            Board board;
            ASSERT_TRUE(board.set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
            for (int ply = 0; ply < 300; ++ply) {
                EXPECT_EQ(full::network_score(board), plain_score(weights, board)) << board.fen();
                buckets_seen |= 1 << nnue_format::bucket_of(full::bb::count(board.occupied()));
                full::FastMoveList list;
                full::generate(board, full::GenKind::ALL, list);
                if (list.count == 0) {
                    break;
                }
                // Captures first when there are any, so that games come down to few pieces.
                next_random(random);
                int pick = static_cast<int>(random % static_cast<uint64_t>(list.count));
                for (int i = 0; i < list.count && random % 4 != 0; ++i) {
                    if (board.is_capture(list.moves[i].move)) {
                        pick = i;
                        break;
                    }
                }
                Board child;
                child.copy_from(board);
                child.play(list.moves[pick].move);
                board.copy_from(child);
            }
        }
        EXPECT_EQ(buckets_seen, (1 << nnue_format::BUCKETS) - 1);
    }
    full::load_network_file(full::BUILT_IN_NETWORK_NAME);
}

// The position with colours swapped and the board turned upside down, the other side to move.
std::string mirrored(const std::string& fen) {
    const std::size_t space = fen.find(' ');
    std::string placement   = fen.substr(0, space);
    std::string ranks[8];
    int rank = 0;
    for (const char c : placement) {
        if (c == '/') {
            ++rank;
        } else {
            const char swapped =
                std::isupper(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                    : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            ranks[rank] += swapped;
        }
    }
    std::string out;
    for (int r = 7; r >= 0; --r) {
        out += ranks[r] + (r > 0 ? "/" : "");
    }
    const char side = fen[space + 1] == 'w' ? 'b' : 'w';
    return out + " " + side + " - - 0 1";
}

TEST(Network, ScoresTheSameFromEitherColour) {
    const char* const positions[] = {
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w - - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1",
        "2kr3r/ppp2ppp/2n1b3/2bqp3/8/2NP1N2/PPP1BPPP/R2Q1RK1 b - - 0 1",
    };
    for (const char* fen : positions) {
        Board board, flipped;
        ASSERT_TRUE(board.set_fen(fen)) << fen;
        ASSERT_TRUE(flipped.set_fen(mirrored(fen))) << mirrored(fen);
        EXPECT_EQ(full::network_score(board), full::network_score(flipped)) << fen;
    }
}

// A queen up is worth far more than any placement: the score says so for the side that has
// it, whichever side is to move.
TEST(Network, SeesAQueenUp) {
    Board white_to_move, black_to_move;
    ASSERT_TRUE(white_to_move.set_fen("6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1"));
    ASSERT_TRUE(black_to_move.set_fen("6k1/5ppp/8/8/8/8/5PPP/3Q2K1 b - - 0 1"));
    EXPECT_GT(full::network_score(white_to_move), 400);
    EXPECT_LT(full::network_score(black_to_move), -400);
}

// Positions no game reaches still score far from the search's mate scores.
TEST(Network, HostilePositionsStayWithinTheScoreLimit) {
    const char* const positions[] = {
        "QQQQQQQQ/QQQQQQQQ/8/8/8/8/8/k6K b - - 0 1",
        "K7/8/8/8/8/8/qqqqqqqq/qqqqqqqk w - - 0 1",
        "qqqqqqqq/qqqqqqqq/pppppppp/8/8/8/8/k6K w - - 0 1",
        "RRRRRRRR/NNNNNNNN/BBBBBBBB/8/8/8/8/k6K b - - 0 1",
    };
    for (const char* fen : positions) {
        Board board;
        ASSERT_TRUE(board.set_fen(fen)) << fen;
        const int score = full::network_score(board);
        EXPECT_LE(score, 10000) << fen;
        EXPECT_GE(score, -10000) << fen;
    }
}

}  // namespace
