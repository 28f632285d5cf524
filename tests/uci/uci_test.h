// A fixture for the UCI front end inside the session: the protocol switched to UCI, a new
// game, and run(), which feeds lines through the UCI loop and returns what it wrote.
#pragma once

#include "game/game.h"
#include "support/test_support.h"
#include "uci/uci_options.h"
#include "uci/uci_session.h"

#include <gtest/gtest.h>
#include <string>

class UciTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        flags.protocol         = ProtocolMode::UCI;
        flags.startup_complete = 1;
        uci_settings           = UciSettings{};
        handle_uci_line("ucinewgame");  // forgets the position set up by an earlier test
    }
    // Runs the lines through the UCI loop and returns what it wrote.
    static std::string run(const std::string& lines) {
        testing::internal::CaptureStdout();
        std::size_t start = 0;
        while (start < lines.size()) {
            std::size_t end = lines.find('\n', start);
            end             = end == std::string::npos ? lines.size() : end;
            handle_uci_line(lines.substr(start, end - start));
            start = end + 1;
        }
        return testing::internal::GetCapturedStdout();
    }
    // The move of the last "bestmove" line in `out`, empty when there is none.
    static std::string bestmove_of(const std::string& out) {
        const std::size_t at = out.rfind("bestmove ");
        return at == std::string::npos
                   ? ""
                   : out.substr(at + 9, out.find_first_of(" \n", at + 9) - at - 9);
    }
};
