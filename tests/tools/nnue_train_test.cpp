// The trainer's network files and integer check: its evaluation is the engine's, a network
// widened to the build's shape scores as before (in the trainer and in the engine), files
// round-trip, the older format is read, and damaged files are refused with the reason.
#include "../../tools/nnue/train/export.h"
#include "strong/board/movegen.h"
#include "strong/nnue/network.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using nnue_train::QuantNet;
namespace fmt = nnue_format;

// Positions of random games from a few starts, down to few pieces.
std::vector<std::string> game_positions() {
    const char* const starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    std::vector<std::string> fens;
    std::mt19937_64 random(7);
    for (const char* start : starts) {
        for (int game = 0; game < 4; ++game) {
            full::Board board;
            board.set_fen(start);
            for (int ply = 0; ply < 200; ++ply) {
                fens.push_back(board.fen());
                full::FastMoveList list;
                full::generate(board, full::GenKind::ALL, list);
                if (list.count == 0) {
                    break;
                }
                int pick = static_cast<int>(random() % static_cast<uint64_t>(list.count));
                for (int i = 0; i < list.count && random() % 4 != 0; ++i) {
                    if (board.is_capture(list.moves[i].move)) {
                        pick = i;
                        break;
                    }
                }
                full::Board child;
                child.copy_from(board);
                child.play(list.moves[pick].move);
                board.copy_from(child);
            }
        }
    }
    return fens;
}

nnue_train::Sample sample_of(const std::string& fen) {
    nnue_train::Sample s;
    EXPECT_TRUE(nnue_train::parse_fen(fen, s)) << fen;
    return s;
}

std::string file_bytes(const QuantNet& q) {
    const std::string path = "net-" + std::to_string(q.hidden) + ".nnue";
    EXPECT_TRUE(nnue_train::save_quant(path, q));
    std::string bytes;
    EXPECT_TRUE(nnue_train::read_whole(path, bytes));
    std::remove(path.c_str());
    return bytes;
}

// A network of `hidden` neurons and `buckets` output layers with random weights in the
// trainer's ranges.
QuantNet random_net(int hidden, int buckets, uint64_t seed) {
    std::mt19937_64 random(seed);
    auto draw = [&](int limit) {
        return static_cast<int16_t>(int(random() % (2 * limit + 1)) - limit);
    };
    QuantNet q;
    q.hidden  = hidden;
    q.buckets = buckets;
    q.w1.resize(std::size_t{768} * hidden);
    q.b1.resize(hidden);
    q.w2.resize(std::size_t(buckets) * 2 * hidden);
    q.b2.resize(buckets);
    for (int16_t& w : q.w1) {
        w = draw(12);
    }
    for (int16_t& b : q.b1) {
        b = static_cast<int16_t>(60 + draw(40));
    }
    for (int16_t& w : q.w2) {
        w = draw(500);
    }
    for (int32_t& b : q.b2) {
        b = draw(3000) * 20;
    }
    return q;
}

void reseal(std::string& bytes) {
    const uint64_t sum =
        fmt::checksum(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() - 8);
    std::memcpy(bytes.data() + bytes.size() - 8, &sum, sizeof sum);
}

TEST(NnueTrain, TheIntegerEvaluationIsTheEngines) {
    const std::string bytes(reinterpret_cast<const char*>(full::built_in_network_file()),
                            full::built_in_network_size());
    QuantNet q;
    std::string error;
    ASSERT_TRUE(nnue_train::parse_net(bytes, q, error)) << error;
    EXPECT_TRUE(q.this_shape());
    for (const std::string& fen : game_positions()) {
        full::Board board;
        ASSERT_TRUE(board.set_fen(fen)) << fen;
        EXPECT_EQ(nnue_train::eval_quantized(q, sample_of(fen)).centipawns,
                  full::network_score(board))
            << fen;
    }
}

// A smaller network with one output layer, widened, scores every position as it did, in the
// trainer and in the engine reading the widened file; its old neurons keep their weights.
TEST(NnueTrain, AWidenedNetworkScoresAsBefore) {
    const QuantNet small =
        random_net(nnue_train::kHidden == 32 ? 32 : nnue_train::kHidden / 2, 1, 3);
    QuantNet wide;
    std::string error;
    ASSERT_TRUE(nnue_train::widen(small, 5, wide, error)) << error;
    ASSERT_TRUE(wide.this_shape());
    EXPECT_EQ(wide.w1[0], small.w1[0]);
    EXPECT_EQ(wide.w1[std::size_t{767} * nnue_train::kHidden + small.hidden - 1],
              small.w1[std::size_t{767} * small.hidden + small.hidden - 1]);
    const std::string bytes = file_bytes(wide);
    ASSERT_EQ(full::use_network(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                "widened"),
              "");
    for (const std::string& fen : game_positions()) {
        const nnue_train::Sample s = sample_of(fen);
        const int64_t before       = nnue_train::eval_quantized(small, s).centipawns;
        EXPECT_EQ(nnue_train::eval_quantized(wide, s).centipawns, before) << fen;
        full::Board board;
        ASSERT_TRUE(board.set_fen(fen)) << fen;
        EXPECT_EQ(full::network_score(board), before) << fen;
    }
    full::load_network_file(full::BUILT_IN_NETWORK_NAME);
    // Wider than the build, or buckets that do not map onto the build's, cannot be widened.
    const QuantNet too_wide = random_net(nnue_train::kHidden + 32, 1, 4);
    EXPECT_FALSE(nnue_train::widen(too_wide, 5, wide, error));
    const QuantNet odd_buckets = random_net(32, nnue_train::kBuckets + 1, 4);
    EXPECT_FALSE(nnue_train::widen(odd_buckets, 5, wide, error));
}

// A file written and read back is the same network; the older format, with a single output
// layer, is read as one bucket; damaged files are refused with the reason.
TEST(NnueTrain, FilesRoundTripAndDamagedOnesAreRefused) {
    const QuantNet q        = random_net(64, 3, 9);
    const std::string bytes = file_bytes(q);
    QuantNet back;
    std::string error;
    ASSERT_TRUE(nnue_train::parse_net(bytes, back, error)) << error;
    EXPECT_EQ(back.hidden, 64);
    EXPECT_EQ(back.buckets, 3);
    EXPECT_EQ(back.w1, q.w1);
    EXPECT_EQ(back.b1, q.b1);
    EXPECT_EQ(back.w2, q.w2);
    EXPECT_EQ(back.b2, q.b2);

    std::string older = file_bytes(random_net(64, 1, 10));
    older[7]          = '2';
    reseal(older);
    ASSERT_TRUE(nnue_train::parse_net(older, back, error)) << error;
    EXPECT_EQ(back.buckets, 1);

    std::string flipped = bytes, marked = bytes, shaped = bytes, heavy = bytes, old_buckets = older;
    flipped[fmt::W1_AT + 3] ^= 4;
    marked[0]  = 'X';
    shaped[13] = 9;  // hidden 64 + 9 * 256
    reseal(shaped);
    const std::size_t w2_at = fmt::W1_AT + 2 * (768 * 64 + 64);
    heavy[w2_at + 1]        = 0x7f;  // an output weight past the limit
    reseal(heavy);
    old_buckets[16] = 2;  // the older format has a single output layer
    reseal(old_buckets);
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {flipped, "checksum"},
        {marked, "mark"},
        {shaped, "size"},
        {heavy, "out of range"},
        {old_buckets, "shape"},
        {bytes.substr(0, bytes.size() - 1), "size"},
        {bytes + std::string(1, '\0'), "size"},
        {"", "size"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(nnue_train::parse_net(c.bytes, back, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
