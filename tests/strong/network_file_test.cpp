// Network files read at run time: the built-in network written out and read back searches the
// same tree; another network read from a file is the one used; a missing or damaged file is
// refused with a reason and the network in use stays.
#include "bench/full_bench.h"
#include "strong/nnue/network.h"

#include <cstdio>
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

// Each fault is refused with a message naming the file and what is wrong, and the search goes
// on with the network it had.
TEST_F(NetworkFile, MissingOrDamagedFilesAreRefusedAndTheNetworkInUseStays) {
    const int64_t nodes = bench_nodes();
    const Bytes good    = built_in();
    Bytes flipped = good, marked = good, reshaped = good, short_file = good, long_file = good;
    flipped[fmt::W1_AT + 1000] ^= 1;
    marked[7]                   = '1';
    reshaped[fmt::SHAPE_AT + 5] = 2;  // hidden 256 -> 512 (the checksum made to match)
    seal(reshaped);
    Bytes heavy           = good;  // an output weight of 2000 (the checksum made to match)
    heavy[fmt::W2_AT]     = 2000 & 0xFF;
    heavy[fmt::W2_AT + 1] = 2000 >> 8;
    seal(heavy);
    short_file.pop_back();
    long_file.push_back(0);
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"flipped.nnue", flipped, "checksum"}, {"marked.nnue", marked, "mark"},
        {"reshaped.nnue", reshaped, "shape"},  {"short.nnue", short_file, "size"},
        {"long.nnue", long_file, "size"},      {"heavy.nnue", heavy, "out of range"},
        {"empty.nnue", Bytes{}, "size"},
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

}  // namespace
