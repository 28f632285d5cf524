// Hostile command streams: random streams drawn from a grammar of the engine's words, move
// words, numbers and non-numbers, overlong words, unterminated quotes, malformed set-up
// fields and binary bytes, fed to the interpreter as the command loop feeds it. The seeds
// are fixed, so a failure names its stream and repeats. After every stream the engine must
// still play: a new game and a move are accepted as on the first day.
#include "fuzz/command_stream_runner.h"
#include "support/test_support.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// clang-format off
const std::vector<std::string> COMMAND_WORDS = {
    "new", "newgame", "force", "reverse", "display", "visualthinking", "sound", "xboard",
    "protover", "accepted", "levellock", "levelmode", "nodes", "depth", "sd", "level",
    "quiescentsearch", "usebook", "emotion", "emotionrandom", "sethashtable", "hint",
    "xhint", "undo", "takeback", "remove", "setboard", "go", "move", "quit",
    "loadboard", "saveboard", "loadgame", "savegame",
    "ping", "post", "nopost", "time", "otim", "st", "memory", "playother", "result", "draw",
    "random", "hard", "easy", "computer", "?", ".", "name", "rating", "help", "rejected",
    "analyze", "exit", "Nf3", "O-O", "O-O-O", "exd5", "e8=Q", "Qxf7#", "Nbd7", "a1=N+"};
const std::vector<std::string> ARGUMENT_WORDS = {
    "on", "off", "time", "depth", "time&depth", "depth&time", "nodes", "calm", "normal",
    "aggressive", "mixed", "maybe", "ON", "myname", "setboard", "done"};
const std::vector<std::string> NUMBERS = {
    "0", "1", "2", "3", "5", "40", "-1", "-40", "+7", "37", "38", "100", "2:30", "0:0", "5:",
    ":5", "-0:-5", "2147483647", "2147483648", "-2147483648", "99999999999999999999",
    "12abc", "abc", "+", "-", "--5", "0x10", "1e9", "3.5", "", "07"};
// Files the file commands name: the stream's own board and game files, the engine's logs,
// record, book and settings file (none of them a board), a directory, a missing file.
const std::vector<std::string> FILE_NAMES = {
    "b.txt", "game.sav", "\"my board.txt\"", "\"unterminated name", "\"\"", "\"q\"uote",
    "quodrellog.log", "quodrellastgame.pgn", "quodrelmasters.book", "quodrel.ini", ".",
    "..", "missing.txt"};
const std::vector<std::string> PLACEMENTS = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "k7/8/1K6/8/8/8/8/7R",
    "6k1/5ppp/8/8/8/8/5PPP/3Q2K1", "8/8/8/8/8/8/8/8", "K7/8/8/8/8/8/8/7k",
    "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqk",
    "PPPPPPPP/PPPPPPPP/8/8/8/8/pppppppp/pppppppp", "9/9/9/9/9/9/9/9", "8/8/8/8/8/8/8/8/8/8/8/8",
    "x7/8/8/8/8/8/8/8", "k99999999999K", "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "rnbqkbnr/pppppppp", "8/8/8/8/8/8/8/K6k/", "4k3/4P3/4K3/8/8/8/8/8", "7k/P7/8/8/8/8/p7/K7",
    "r3k2r/8/8/8/8/8/8/R3K2R", "8/8/8/3pP3/8/8/8/k6K"};
const std::vector<std::string> SIDES = {"w", "b", "W", "x", "-"};
const std::vector<std::string> CASTLINGS = {"KQkq", "-", "KQk", "kqKQ", "xyz", "K-q", "QQQQ"};
const std::vector<std::string> EN_PASSANTS = {"-", "e3", "E3", "d6", "z9", "9", "e", "@1", "-x"};
const std::vector<std::string> OPENING_MOVES = {
    "e2e4", "d2d4", "g1f3", "b1c3", "c2c4", "e2e3", "f1c4", "f1b5", "e1g1", "d1h5", "e7e5",
    "d7d5", "g8f6", "b8c6", "c7c5", "e7e6", "f8c5", "f8b4", "e8g8", "d8h4", "a7a8q", "h2h1n"};
const std::vector<std::string> SEPARATORS = {" ", " ", " ", "\n", "\n", "\t", "\r\n", "  \n ", "\f", "\v"};
// clang-format on

// Draws the pieces of one stream from a fixed seed.
class StreamGrammar {
  public:
    explicit StreamGrammar(uint32_t seed) : random_(seed) {}

    std::string stream(int tokens) {
        std::string text;
        for (int i = 0; i < tokens; ++i) {
            text += token();
            text += pick(SEPARATORS);
        }
        return text;
    }

  private:
    std::mt19937 random_;

    int below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    const std::string& pick(const std::vector<std::string>& list) {
        return list[below(static_cast<int>(list.size()))];
    }

    std::string token() {
        switch (below(16)) {
        case 0:
        case 1:
        case 2:
            return command_with_arguments();
        case 3:
        case 4:
        case 5:
            return move_word();
        case 6:
            return pick(COMMAND_WORDS);
        case 7:
            return pick(ARGUMENT_WORDS);
        case 8:
            return pick(NUMBERS);
        case 9:
            return overlong_word();
        case 10: {
            std::string words(1, '"');
            words.append(1 + below(20), 'n');
            words += ' ';
            words += pick(ARGUMENT_WORDS);
            return words;
        }
        case 11:
            return setboard();
        case 12:
            return binary_bytes();
        case 13: {
            std::string words = "sd ";
            words += std::to_string(below(5) - 1);
            words += " levelmode depth";
            return words;
        }
        case 14:
            return "force";
        default:
            return "go";
        }
    }

    std::string command_with_arguments() {
        const std::string& word = pick(COMMAND_WORDS);
        if (word == "level") {
            return word + " " + pick(NUMBERS) + " " + pick(NUMBERS) + " " + pick(NUMBERS);
        }
        if (word == "sd" || word == "depth" || word == "nodes" || word == "sethashtable") {
            return word + " " + pick(NUMBERS);
        }
        if (word == "setboard") {
            return setboard();
        }
        if (word.find("board") != std::string::npos || word.find("game") != std::string::npos) {
            return word == "newgame" ? word : word + " " + pick(FILE_NAMES);
        }
        if (word == "go" || word == "new" || word == "quit" || word == "move") {
            return word;
        }
        return word + " " + pick(ARGUMENT_WORDS);
    }

    // Half of the time a move that is often legal in the opening, so that games get going;
    // else coordinates of either case, off the board now and then, with or without a
    // promotion letter, sometimes with more characters behind.
    std::string move_word() {
        if (below(2) == 0) {
            return pick(OPENING_MOVES);
        }
        static const std::string files      = "abcdefghABCDEFGHz";
        static const std::string ranks      = "123456789";
        static const std::string promotions = "qrbnkxQ";
        std::string word;
        word += files[below(static_cast<int>(files.size()))];
        word += ranks[below(static_cast<int>(ranks.size()))];
        word += files[below(static_cast<int>(files.size()))];
        word += ranks[below(static_cast<int>(ranks.size()))];
        if (below(4) == 0) {
            word += promotions[below(static_cast<int>(promotions.size()))];
        }
        if (below(10) == 0) {
            word += "e2e4e2e4";
        }
        return word;
    }

    std::string overlong_word() {
        static const std::vector<std::string> seeds = {"e2e4", "sd", "setboard", "x", "\"", "9"};
        std::string word;
        const int length = 250 + below(5000);
        while (static_cast<int>(word.size()) < length) {
            word += pick(seeds);
        }
        return word;
    }

    std::string setboard() {
        std::string text = "setboard " + pick(PLACEMENTS);
        // Fewer than six fields now and then: the rest comes from the next words.
        const int fields                    = below(6) == 0 ? below(5) : 5;
        const std::vector<std::string> rest = {pick(SIDES), pick(CASTLINGS), pick(EN_PASSANTS),
                                               pick(NUMBERS), pick(NUMBERS)};
        for (int i = 0; i < fields; ++i) {
            text += " " + rest[i];
        }
        return text;
    }

    // Any bytes but the slash, so that no file name made from them leaves the directory.
    std::string binary_bytes() {
        std::string bytes;
        const int length = 1 + below(40);
        for (int i = 0; i < length; ++i) {
            char byte = static_cast<char>(below(256));
            bytes += byte == '/' ? '\0' : byte;
        }
        return bytes;
    }
};

class CommandStreamTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        start_fresh();
    }

    // A fresh engine in an emptied directory, so that each stream stands on its own.
    void start_fresh() {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
            std::filesystem::remove_all(entry.path(), error);
        }
        command_stream::start_fresh_engine();
    }

    // Runs `text` with the engine's standard output sent to /dev/null.
    void run_quietly(const std::string& text) {
        std::fflush(stdout);
        const int saved  = dup(1);
        const int silent = open("/dev/null", O_WRONLY);
        ASSERT_GE(saved, 0);
        ASSERT_GE(silent, 0);
        dup2(silent, 1);
        close(silent);
        command_stream::run_command_bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                          text.size());
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

    // The state that any stream must leave whole: the move text in its buffer and in whole
    // moves, the undo ring within its slots, only piece codes on the board, the counts and
    // king squares in step with the board.
    void expect_state_whole() {
        EXPECT_TRUE(position_is_consistent(game.position));
        EXPECT_GE(game.move_text.length, 0);
        EXPECT_LE(game.move_text.length, static_cast<int32_t>(sizeof game.move_text.text));
        EXPECT_EQ(game.move_text.length % 5, 0);
        EXPECT_GE(game.undo.count, 0);
        EXPECT_LE(game.undo.count, 160);
        EXPECT_GE(game.undo.head, game.undo.count);
        for (uint8_t code : game.position.board) {
            const bool piece =
                (code & TYPE_MASK) >= PAWN && (code & TYPE_MASK) <= KING &&
                ((code & COLOUR_MASK) == WHITE_PART || (code & COLOUR_MASK) == BLACK_PART);
            EXPECT_TRUE(code == 0 || piece) << "square code " << int(code);
        }
    }

    // After any stream the engine still plays: a new game in force mode takes e2e4.
    void expect_engine_still_plays() {
        run_quietly("new\nforce\ne2e4\n");
        EXPECT_EQ(game.move_text.length, 5);
        EXPECT_EQ(game.position.board[square_index(4, 3)], WHITE_PAWN);
        EXPECT_EQ(game.position.board[square_index(4, 1)], 0);
        EXPECT_EQ(game.position.side_to_move, BLACK);
    }
};

TEST_F(CommandStreamTest, RandomStreamsLeaveTheEngineWholeAndPlaying) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("stream seed " + std::to_string(seed));
        start_fresh();
        StreamGrammar grammar(seed);
        run_quietly(grammar.stream(120));
        expect_state_whole();
        expect_engine_still_plays();
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(CommandStreamTest, RandomStreamsInXboardModeLeaveTheEngineWholeAndPlaying) {
    for (uint32_t seed = 1001; seed <= 1020; ++seed) {
        SCOPED_TRACE("stream seed " + std::to_string(seed));
        start_fresh();
        StreamGrammar grammar(seed);
        run_quietly("xboard\nprotover 2\naccepted done\n" + grammar.stream(120));
        expect_state_whole();
        expect_engine_still_plays();
        if (HasFailure()) {
            return;
        }
    }
}

// Streams that each aim at one reader; after each the next command is read as usual.
TEST_F(CommandStreamTest, HostileArgumentsAreReadAndTheStreamGoesOn) {
    struct Case {
        const char* name;
        std::string stream;
    };
    const std::string long_word(5000, 'x');
    const std::vector<Case> cases = {
        {"overlong command word", long_word + " sd 7"},
        {"overlong move word", "e2e4" + long_word + " sd 7"},
        {"overlong argument", "sound " + long_word + " sd 7"},
        {"overlong level field", "level 40 " + long_word + " 0 sd 7"},
        {"overlong file name", "saveboard " + long_word + " sd 7"},
        {"overlong quoted file name", "saveboard \"" + long_word + " x\" sd 7"},
        {"overlong setboard field", "setboard " + long_word + " w - - 0 1 sd 7"},
        {"non-number for a depth", "sd abc sd 7"},
        {"sign without digits", "sd - sd 7"},
        {"number too large", "sd 99999999999999999999 sd 7"},
        {"level without numbers", "level x y z sd 7"},
        {"NUL bytes inside words", std::string("sd\0\0 2\0xx sd 7", 14)},
        {"bytes above 127", "\xff\xfe\x80 \xc3\xa9 sd 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_fresh();
        run_quietly(c.stream);
        EXPECT_EQ(game.settings.depth_limit, 7);
        expect_state_whole();
        expect_engine_still_plays();
    }
}

TEST_F(CommandStreamTest, MalformedSetUpFieldsWriteOnlyTheBoard) {
    const std::vector<std::string> placements = {
        "9/9/9/9/9/9/9/9",
        "8/8/8/8/8/8/8/8/8/8/8/8/8",
        "x7/8/8/8/8/8/8/8",
        "k99999999999K",
        "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
        "////////////////",
        "8/8/8/8/8/8/8/K6k/pppp",
        "rnbqkbnr"};
    for (const std::string& placement : placements) {
        SCOPED_TRACE(placement);
        start_fresh();
        run_quietly("force setboard " + placement + " w KQkq e3 0 1 go xhint");
        expect_state_whole();
        EXPECT_LE(game.position.white_king_file, 7);
        EXPECT_LE(game.position.white_king_rank, 7);
        EXPECT_LE(game.position.black_king_file, 7);
        EXPECT_LE(game.position.black_king_rank, 7);
        expect_engine_still_plays();
    }
}

// A board file that ends early, holds no board or is no file at all leaves the squares it
// did not name as the new game put them; the material and pawn counts and the king squares
// must still match the board, or the next search works on a position that is not there
// (in a build with assertions, make_move stops the program).
TEST_F(CommandStreamTest, AShortBoardFileLeavesAConsistentPosition) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.txt", ""},
        {"three.txt", "r n b"},
        {"words.txt", "new force e2e4 sd 5 quit"},
        {"no_kings.txt", ". . . . . . . .\n. . . . . . . .\n"},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        start_fresh();
        write_text_file(name, text);
        run_quietly("loadboard " + name);
        EXPECT_TRUE(position_is_consistent(game.position));
        run_quietly("sd 2 go");
        expect_state_whole();
    }
    start_fresh();
    run_quietly("loadboard ..");
    EXPECT_TRUE(position_is_consistent(game.position));
}

TEST_F(CommandStreamTest, AnUnterminatedQuotedNameEndsTheStreamAndIsUsedAsRead) {
    run_quietly("saveboard \"never closed");
    EXPECT_FALSE(read_text_file("never closed").empty());
    expect_engine_still_plays();
}

}  // namespace
