// Helpers for the engine's tests: a fixture that resets every piece of process-wide state
// and runs the test in a fresh temporary working directory.
#pragma once

#include "board/move.h"
#include "board/position.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// Runs each test in a new empty temporary directory with the process state at its start-up
// values; returns to the previous directory afterwards.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string work_dir_;
    std::string old_dir_;
};

// Sets `pos` from a FEN text as every set-up does (setup_from_fen), whatever the set-up
// checks say, so that tests can also build unusual positions. Returns false for a text
// without the four fields.
bool position_from_fen(Position& pos, const std::string& fen);

// The position of a FEN text (position_from_fen); a failed expectation when the text lacks
// its four fields.
Position from_fen(const std::string& fen);

// A move from coordinate text ("e2e4", "e7e8q"; promotion letters q, r, b, n), with every
// other field 0. The text must hold at least four characters.
Move move_of(const std::string& text);

// Reads a whole file; empty string when it cannot be opened.
std::string read_text_file(const std::string& path);
void write_text_file(const std::string& path, const std::string& text);

// Runs `action` on a command stream holding `input`, with standard output captured, and
// returns what was written to standard output.
std::string capture_with_stream(const std::string& input,
                                const std::function<void(std::FILE*)>& action);

// Runs `input` through the command loop, line by line as standard input is read (ending at
// "quit" or the end of the input), and returns the standard output.
std::string run_commands(const std::string& input);
