// UCI_ShowWDL: with the option on every info line with a score carries "wdl W D L" right
// after it (per mille, summing to 1000, a mate certain); off, none does.
#include "support/test_support.h"
#include "uci/uci_test.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

namespace {

class UciWdlTest : public UciTest {};

TEST_F(UciWdlTest, EveryScoreCarriesItsChancesWhenAsked) {
    const struct {
        const char* show;
        const char* position;
        const char* go;
        const char* last_wdl;  // what the last info line must hold, "" for no wdl at all
    } cases[] = {
        {"true", "position startpos", "go depth 5", "wdl "},
        {"true", "position fen 6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1", "go depth 3",
         "score mate 1 wdl 1000 0 0 "},
        {"true", "position fen 3q2k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", "go depth 3",
         "wdl 0 "},  // a queen down: no winning chance
        {"true", "position fen 6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1",
         "setoption name MultiPV value 3\ngo depth 3", "wdl "},
        {"false", "position startpos", "go depth 5", ""},
    };
    const std::regex score(" score (cp -?\\d+|mate -?\\d+)( wdl (\\d+) (\\d+) (\\d+))? nodes ");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " " + c.go + " " + c.show);
        run("setoption name MultiPV value 1\nucinewgame");
        run(std::string("setoption name UCI_ShowWDL value ") + c.show);
        run(c.position);
        std::istringstream out(run(c.go));
        int infos = 0;
        std::string last;
        for (std::string line; std::getline(out, line);) {
            std::smatch found;
            if (line.rfind("info depth", 0) != 0 || !std::regex_search(line, found, score)) {
                continue;
            }
            ++infos;
            last = line;
            ASSERT_EQ(found[2].matched, *c.last_wdl != '\0') << line;
            if (found[2].matched) {
                EXPECT_EQ(std::stoi(found[3]) + std::stoi(found[4]) + std::stoi(found[5]), 1000)
                    << line;
            }
        }
        EXPECT_GT(infos, 0);
        EXPECT_NE(last.find(c.last_wdl), std::string::npos) << last;
    }
}

}  // namespace
