/*
 * Gives each test a scratch directory and start-up process state, builds positions and moves from
 * text, and feeds command text to the engine while collecting what it prints. SetUp keeps the
 * previous directory in old_dir_ so that TearDown can leave work_dir_ before deleting it. Output
 * is captured by swapping file descriptor 1 for a temporary file and restoring it once the action
 * returns.
 */
#include "support/test_support.h"

#include "board/setup.h"
#include "engine/command_interpreter.h"
#include "engine/process_state.h"
#include "game/input_reader.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

void EngineTest::SetUp() {
    char buffer[PATH_MAX];
    old_dir_         = getcwd(buffer, sizeof buffer) ? buffer : ".";
    char pattern[]   = "/tmp/quodrel-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    work_dir_ = made;
    ASSERT_EQ(chdir(work_dir_.c_str()), 0);
    reset_process_state();
}

void EngineTest::TearDown() {
    if (chdir(old_dir_.c_str()) != 0) {
        return;
    }
    const std::string command = "rm -rf '" + work_dir_ + "'";
    if (std::system(command.c_str()) != 0) {
        return;
    }
}

bool position_from_fen(Position& pos, const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, en_passant;
    // Fewer than four blank-separated words make the extraction fail, and pos is then left
    // untouched. The content of the words is not judged here.
    if (!(in >> placement >> side >> castling >> en_passant)) {
        return false;
    }
    setup_from_fen(fen, pos);
    return true;
}

Position from_fen(const std::string& fen) {
    Position pos;
    EXPECT_TRUE(position_from_fen(pos, fen)) << fen;
    return pos;
}

Move move_of(const std::string& text) {
    Move move{};
    // Files and ranks count from 0, so "e7e8q" gives from (4, 6) and to (4, 7), with the fifth
    // character as the promotion.
    move.from_file = static_cast<int8_t>(text[0] - 'a');
    move.from_rank = static_cast<int8_t>(text[1] - '1');
    move.to_file   = static_cast<int8_t>(text[2] - 'a');
    move.to_rank   = static_cast<int8_t>(text[3] - '1');
    move.promotion = text.size() > 4 ? promotion_type_of(text[4]) : NO_PROMOTION;
    return move;
}

std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string capture_with_stream(const std::string& input,
                                const std::function<void(std::FILE*)>& action) {
    std::FILE* stream = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), stream);
    std::rewind(stream);

    // Text already buffered must go out before the swap, or it would land in the capture; the
    // second flush likewise pushes the action's text out before descriptor 1 is restored.
    std::fflush(stdout);
    const int saved_stdout = dup(1);
    std::FILE* captured    = std::tmpfile();
    dup2(fileno(captured), 1);
    action(stream);
    std::fflush(stdout);
    dup2(saved_stdout, 1);
    close(saved_stdout);

    std::fclose(stream);
    // The temporary file vanishes when closed, so it is read through its descriptor first.
    std::string output = read_text_file("/dev/fd/" + std::to_string(fileno(captured)));
    std::fclose(captured);
    return output;
}

std::string run_commands(const std::string& input) {
    return capture_with_stream(
        input, [](std::FILE* stream) { run_command_lines(file_line_source(stream), true); });
}
