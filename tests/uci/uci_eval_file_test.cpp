// UCI's EvalFile: the built-in network saved as a file and loaded again searches the same
// tree; a missing or damaged file is refused with an info string and the engine plays on with
// the network it had.
#include "strong/nnue/network.h"
#include "uci/uci_test.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

class UciEvalFileTest : public UciTest {
  protected:
    void TearDown() override {
        full::load_network_file(full::BUILT_IN_NETWORK_NAME);
        UciTest::TearDown();
    }
    static void write(const std::string& path, std::vector<unsigned char> bytes, bool damage) {
        if (damage) {
            bytes[bytes.size() / 2] ^= 4;
        }
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<unsigned char> built_in() {
        return {full::built_in_network_file(),
                full::built_in_network_file() + full::built_in_network_size()};
    }
    // The last iteration's line and the move of a fixed-depth full search.
    static std::string searched() {
        const std::string out =
            run("ucinewgame\nposition startpos moves e2e4 c7c5 g1f3\ngo depth 8");
        const std::size_t last = out.rfind("info depth 8 ");
        EXPECT_NE(last, std::string::npos) << out;
        // Everything but the clock's words: the depth, the score, the nodes and the line.
        std::istringstream words(out.substr(last, out.find('\n', last) - last));
        std::string kept;
        for (std::string word; words >> word;) {
            if (word == "time" || word == "nps" || word == "hashfull") {
                words >> word;
            } else {
                kept += word + " ";
            }
        }
        return kept + bestmove_of(out);
    }
};

TEST_F(UciEvalFileTest, TheBuiltInNetworkSavedAndLoadedSearchesTheSameTree) {
    run("setoption name Search value full");
    const std::string before = searched();
    write("saved.nnue", built_in(), false);
    EXPECT_EQ(run("setoption name EvalFile value saved.nnue"),
              "info string network saved.nnue in use\n");
    EXPECT_EQ(searched(), before);
    EXPECT_NE(run("uci").find("option name EvalFile type string default saved.nnue"),
              std::string::npos);
}

TEST_F(UciEvalFileTest, MissingOrDamagedFilesAreRefusedAndTheEnginePlaysOn) {
    run("setoption name Search value full");
    const std::string before = searched();
    write("damaged.nnue", built_in(), true);
    EXPECT_EQ(run("setoption name EvalFile value damaged.nnue"),
              "info string damaged.nnue is a damaged network file (its checksum does not "
              "match); the network in use stays\n");
    EXPECT_EQ(run("setoption name EvalFile value gone.nnue"),
              "info string cannot read the network file gone.nnue; the network in use stays\n");
    EXPECT_EQ(searched(), before);
    EXPECT_NE(run("uci").find("option name EvalFile type string default quodrel.nnue"),
              std::string::npos);
}

}  // namespace
