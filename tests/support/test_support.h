// Helpers for the engine's tests: a fixture that resets every piece of process-wide state
// and runs the test in a fresh temporary working directory.
#pragma once

#include "board/position.h"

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

// Sets `pos` from a FEN text (placement, side, castling, en passant; the rest ignored),
// history started. Returns false for a text it cannot read.
bool position_from_fen(Position& pos, const std::string& fen);

// Reads a whole file; empty string when it cannot be opened.
std::string read_text_file(const std::string& path);
void write_text_file(const std::string& path, const std::string& text);
