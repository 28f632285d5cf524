// Network files read at run time: the built-in network written out and read back searches the
// same tree; another network read from a file is the one used; a missing or damaged file is
// refused with a reason and the network in use stays.
#include "bench/full_bench.h"
#include "strong/nnue/network.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fmt = nnue_format;

using Bytes = std::vector<unsigned char>;

Bytes built_in() {
    return Bytes(full::built_in_network_file(),
                 full::built_in_network_file() + full::built_in_network_size());
}

void write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The file's checksum made to match its bytes again.
void seal(Bytes& bytes) {
    const uint64_t sum = fmt::checksum(bytes.data(), fmt::CHECKSUM_AT);
    std::memcpy(bytes.data() + fmt::CHECKSUM_AT, &sum, sizeof sum);
}

int64_t bench_nodes() {
    std::FILE* sink     = std::tmpfile();
    const int64_t nodes = run_full_search_bench(5, false, sink);
    std::fclose(sink);
    return nodes;
}

class NetworkFile : public ::testing::Test {
  protected:
    void TearDown() override { full::load_network_file(full::BUILT_IN_NETWORK_NAME); }
};

TEST_F(NetworkFile, TheBuiltInNetworkReadBackFromAFileSearchesTheSameTree) {
    const int64_t before = bench_nodes();
    write("saved.nnue", built_in());
    EXPECT_EQ(full::load_network_file("saved.nnue"), "");
    EXPECT_EQ(full::network_in_use(), "saved.nnue");
    EXPECT_EQ(bench_nodes(), before);
}

// A network with other weights, read from a file, is the one that scores; the built-in name
// brings the built-in one back.
TEST_F(NetworkFile, AnotherNetworkIsUsedUntilTheBuiltInOneIsAskedFor) {
    full::Board board;
    ASSERT_TRUE(board.set_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
    const int before    = full::network_score(board);
    const int64_t nodes = bench_nodes();
    Bytes other         = built_in();
    for (std::size_t at = fmt::W2_AT; at < fmt::B2_AT; at += 2) {
        int16_t w;
        std::memcpy(&w, other.data() + at, sizeof w);
        w = static_cast<int16_t>(w / 2);
        std::memcpy(other.data() + at, &w, sizeof w);
    }
    seal(other);
    write("other.nnue", other);
    ASSERT_EQ(full::load_network_file("other.nnue"), "");
    EXPECT_NE(full::network_score(board), before);
    EXPECT_NE(bench_nodes(), nodes);
    EXPECT_EQ(full::load_network_file(full::BUILT_IN_NETWORK_NAME), "");
    EXPECT_EQ(full::network_in_use(), full::BUILT_IN_NETWORK_NAME);
    EXPECT_EQ(full::network_score(board), before);
    EXPECT_EQ(bench_nodes(), nodes);
}

// The bytes with a little-endian uint32 or int16 written at `at`, the checksum made to match.
Bytes with_uint32(Bytes bytes, std::size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
    seal(bytes);
    return bytes;
}

Bytes with_int16(Bytes bytes, std::size_t at, int16_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
    seal(bytes);
    return bytes;
}

// Each fault is refused with a message naming the file and what is wrong, and the search goes
// on with the network it had.
TEST_F(NetworkFile, MissingOrDamagedFilesAreRefusedAndTheNetworkInUseStays) {
    const int64_t nodes = bench_nodes();
    const Bytes good    = built_in();
    Bytes flipped = good, marked = good, older = good, short_file = good, long_file = good;
    flipped[fmt::W1_AT + 1000] ^= 1;
    marked[7] = '1';
    older[7]  = '2';  // the format before output buckets, otherwise as sound as the original
    seal(older);
    short_file.pop_back();
    long_file.push_back(0);
    const Bytes wider   = with_uint32(good, fmt::SHAPE_AT + 4, fmt::HIDDEN + 32);
    const Bytes narrow  = with_uint32(good, fmt::SHAPE_AT + 4, 0);
    const Bytes buckets = with_uint32(good, fmt::SHAPE_AT + 8, fmt::BUCKETS + 1);
    const Bytes inputs  = with_uint32(good, fmt::SHAPE_AT, fmt::INPUTS * 2);
    // An output weight of 2000 in the first and in the last bucket's layer.
    const Bytes heavy_first = with_int16(good, fmt::W2_AT, 2000);
    const Bytes heavy_last  = with_int16(good, fmt::B2_AT - 2, -2000);
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"flipped.nnue", flipped, "checksum"},
        {"marked.nnue", marked, "mark"},
        {"older.nnue", older, "older format QDNNUE02"},
        {"wider.nnue", wider, "shape"},
        {"narrow.nnue", narrow, "shape"},
        {"buckets.nnue", buckets, "shape"},
        {"inputs.nnue", inputs, "shape"},
        {"short.nnue", short_file, "size"},
        {"long.nnue", long_file, "size"},
        {"heavy-first.nnue", heavy_first, "out of range"},
        {"heavy-last.nnue", heavy_last, "out of range"},
        {"empty.nnue", Bytes{}, "size"},
        {"mark-only.nnue", Bytes(fmt::MARK, fmt::MARK + sizeof fmt::MARK), "size"},
    };
    for (const auto& c : cases) {
        write(c.name, c.bytes);
        const std::string message = full::load_network_file(c.name);
        EXPECT_NE(message.find(c.name), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_NE(message.find("the network in use stays"), std::string::npos) << message;
        EXPECT_EQ(full::network_in_use(), full::BUILT_IN_NETWORK_NAME);
    }
    EXPECT_NE(full::load_network_file("no/such/file.nnue").find("cannot read"), std::string::npos);
    EXPECT_NE(full::load_network_file(".").find("the network in use stays"), std::string::npos);
    EXPECT_TRUE(full::network_ready());
    EXPECT_EQ(bench_nodes(), nodes);
}

// Each position is scored by the output layer of its material: a network whose layers have no
// weights and a bias of their own scores each position by its bucket's bias alone.
TEST_F(NetworkFile, EachPositionIsScoredByTheLayerOfItsMaterial) {
    Bytes layered = built_in();
    std::memset(layered.data() + fmt::W2_AT, 0, fmt::B2_AT - fmt::W2_AT);
    for (int b = 0; b < fmt::BUCKETS; ++b) {
        const int32_t bias = (b + 1) * fmt::SUM_SCALE * fmt::OUTPUT_SCALE / 40;  // 10 cp a bucket
        std::memcpy(layered.data() + fmt::B2_AT + 4 * b, &bias, sizeof bias);
    }
    seal(layered);
    write("layered.nnue", layered);
    ASSERT_EQ(full::load_network_file("layered.nnue"), "");
    // From the bare kings up to the full board, a piece more each step: the pieces on their
    // home ranks (from the a-file on), then the pawns.
    struct Placed {
        char piece;
        int square;  // a1 = 0
    };
    std::vector<Placed> order = {{'k', 56}, {'K', 0}};
    const char* const back    = "qrrbbnn";
    for (int i = 0; i < 7; ++i) {
        order.push_back({back[i], 57 + i});
        order.push_back({static_cast<char>(std::toupper(back[i])), 1 + i});
    }
    for (int file = 0; file < 8; ++file) {
        order.push_back({'p', 48 + file});
        order.push_back({'P', 8 + file});
    }
    for (std::size_t pieces = 2; pieces <= order.size(); ++pieces) {
        char squares[64];
        std::fill(std::begin(squares), std::end(squares), '.');
        for (std::size_t i = 0; i < pieces; ++i) {
            squares[order[i].square] = order[i].piece;
        }
        std::string fen;
        for (int rank = 7; rank >= 0; --rank) {
            int empty = 0;
            for (int file = 0; file < 8; ++file) {
                const char c = squares[rank * 8 + file];
                if (c == '.') {
                    ++empty;
                    continue;
                }
                fen += empty > 0 ? std::to_string(empty) : "";
                fen += c;
                empty = 0;
            }
            fen += (empty > 0 ? std::to_string(empty) : "") + (rank > 0 ? "/" : " w - - 0 1");
        }
        full::Board board;
        ASSERT_TRUE(board.set_fen(fen)) << fen;
        const int bucket = fmt::bucket_of(static_cast<int>(pieces));
        EXPECT_EQ(full::network_score(board), 10 * (bucket + 1)) << fen;
    }
    if (fmt::BUCKETS == 8) {  // the cut points of the shipped shape
        EXPECT_EQ(fmt::bucket_of(2), 0);
        EXPECT_EQ(fmt::bucket_of(5), 1);
        EXPECT_EQ(fmt::bucket_of(32), 7);
    }
}

}  // namespace
