// Reading UCI lines: positions, go fields in any order with hostile values, options whose
// names and values hold blanks, and lines that must be "not understood" without harm.
#include "uci/uci_commands.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Moves = std::vector<std::string>;

// Only the text is read here, not the chess in it: e7e8q is kept as a move although e7e5 has just
// emptied e7. An empty fen in the result stands for the start position.
TEST(ParseUciCommand, ReadsPositions) {
    struct Case {
        const char* line;
        const char* fen;
        Moves moves;
    };
    // Runs of blanks and tabs separate words, and a bare "moves" gives an empty list. Only the
    // counters that are absent get filled in: four fields gain "0 1", while a line ending in "- -
    // 7" keeps its 7 and gains just the move number 1.
    const Case cases[] = {
        {"position startpos", "", {}},
        {"position startpos moves", "", {}},
        {"position  startpos\tmoves e2e4 e7e5 e7e8q", "", {"e2e4", "e7e5", "e7e8q"}},
        {"position fen 8/8/8/8/8/8/8/K6k w - - 12 40 moves a1b1",
         "8/8/8/8/8/8/8/K6k w - - 12 40",
         {"a1b1"}},
        // Four fields are completed with the usual counters.
        {"position fen 8/8/8/8/8/8/8/K6k b - -", "8/8/8/8/8/8/8/K6k b - - 0 1", {}},
        {"position fen 8/8/8/8/8/8/8/K6k b - - 7 moves h1g1",
         "8/8/8/8/8/8/8/K6k b - - 7 1",
         {"h1g1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const UciCommand command = parse_uci_command(c.line);
        ASSERT_EQ(command.kind, UciCommandKind::POSITION);
        EXPECT_EQ(command.position.fen, c.fen);
        EXPECT_EQ(command.position.moves, c.moves);
    }
}

// "setoption name value 5" belongs here because "value" straight after "name" leaves the option
// without a name.
TEST(ParseUciCommand, MalformedLinesAreNotUnderstood) {
    const char* lines[] = {
        "",
        "   \t ",
        "hello world",
        "position",
        "position moves e2e4",
        "position startfen",
        "setoption",
        "setoption value 5",
        "setoption name",
        "setoption name value 5",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const UciCommand command = parse_uci_command(line);
        EXPECT_EQ(command.kind, UciCommandKind::NOT_UNDERSTOOD);
        // Nothing read on the way to the failure may stay behind: "position moves e2e4" must not
        // leave e2e4 in the list.
        EXPECT_TRUE(command.position.fen.empty());
        EXPECT_TRUE(command.position.moves.empty());
    }
}

// A FEN of the wrong shape still makes a position line: the session refuses it (and
// the next go gets no move) instead of keeping the position before.
TEST(ParseUciCommand, MalformedPositionLinesSayWhy) {
    // The words "position fen" are enough to make the kind POSITION. The lines then fail because
    // they have fewer than four FEN fields (none, one, two or three here) or a surplus word after
    // all six.
    const char* lines[] = {
        "position fen",
        "position fen moves e2e4",
        "position fen 8/8/8/8/8/8/8/K6k",
        "position fen 8/8/8/8/8/8/8/K6k w",
        "position fen 8/8/8 w -",
        "position fen 8/8/8/8/8/8/8/K6k w - - 0 1 extra moves a1a2",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const UciCommand command = parse_uci_command(line);
        EXPECT_EQ(command.kind, UciCommandKind::POSITION);
        // The reason text tells a refused FEN from the start position, since fen is empty for
        // both. The moves are dropped too, so a1a2 cannot be applied to some other board.
        EXPECT_FALSE(command.position.malformed.empty());
        EXPECT_TRUE(command.position.fen.empty());
        EXPECT_TRUE(command.position.moves.empty());
    }
    // Surplus words after startpos are tolerated, unlike those after a complete FEN.
    EXPECT_TRUE(parse_uci_command("position startpos garbage").position.malformed.empty());
}

TEST(ParseUciCommand, UnknownWordsBeforeTheCommandAreSkipped) {
    const UciCommand command = parse_uci_command("joho debug on");
    EXPECT_EQ(command.kind, UciCommandKind::DEBUG);
    EXPECT_TRUE(command.debug_on);
    EXPECT_FALSE(parse_uci_command("debug off").debug_on);
    // The carriage return of a CR LF line end counts as blank space, not as part of the word.
    EXPECT_EQ(parse_uci_command("  isready\r").kind, UciCommandKind::ISREADY);
    EXPECT_EQ(parse_uci_command("xyz quit").kind, UciCommandKind::QUIT);
    EXPECT_EQ(parse_uci_command("Stop").kind, UciCommandKind::NOT_UNDERSTOOD)
        << "command words are lower-case";
}

TEST(ParseUciCommand, GoFieldsInAnyOrderWithGarbageBetween) {
    // The parser keeps all the fields side by side, even "infinite" next to time and node limits,
    // and does not choose between them.
    const UciGo go =
        parse_uci_command("go movestogo 12 junk binc 50 wtime 61000 depth x btime 59000 "
                          "winc 100 infinite nodes 5000 movetime 900 depth 7")
            .go;
    EXPECT_EQ(go.wtime, 61000);
    EXPECT_EQ(go.btime, 59000);
    EXPECT_EQ(go.winc, 100);
    EXPECT_EQ(go.binc, 50);
    EXPECT_EQ(go.movestogo, 12);
    EXPECT_EQ(go.depth, 7) << "a word without a number is skipped, the later depth counts";
    EXPECT_EQ(go.nodes, 5000);
    EXPECT_EQ(go.movetime, 900);
    EXPECT_TRUE(go.infinite);

    const UciGo bare = parse_uci_command("go").go;
    // An optional is true when it holds a value, even 0, so this shows the fields are unset and
    // not merely zero.
    EXPECT_FALSE(bare.wtime || bare.btime || bare.winc || bare.binc || bare.movestogo ||
                 bare.depth || bare.nodes || bare.movetime || bare.infinite);
}

TEST(ParseUciCommand, GoValuesAreClampedOrDropped) {
    struct Case {
        const char* line;
        // A pointer to member lets a row name the one field it checks, so a single loop serves
        // them all.
        std::optional<int64_t> UciGo::*field;
        std::optional<int64_t> expected;
    };
    // Out-of-range numbers move to the nearest bound: times to 0 or MAX_UCI_TIME_MS, even with
    // more digits than int64_t can hold, depth to 1 or MAX_UCI_DEPTH, nodes up to 1. A movestogo
    // of zero or less is dropped instead of raised. Text that is not wholly a number is dropped
    // too, so "3e5" does not become 3.
    const Case cases[] = {
        {"go wtime -250", &UciGo::wtime, 0},
        {"go btime 99999999999999999999999999", &UciGo::btime, MAX_UCI_TIME_MS},
        {"go winc -5", &UciGo::winc, 0},
        {"go depth 0", &UciGo::depth, 1},
        {"go depth 100000", &UciGo::depth, MAX_UCI_DEPTH},
        {"go nodes -3", &UciGo::nodes, 1},
        {"go movestogo 0", &UciGo::movestogo, std::nullopt},
        {"go movestogo -4", &UciGo::movestogo, std::nullopt},
        {"go movetime +300", &UciGo::movetime, 300},
        {"go movetime 3e5", &UciGo::movetime, std::nullopt},
        {"go movetime", &UciGo::movetime, std::nullopt},
        {"go movetime -", &UciGo::movetime, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const UciCommand command = parse_uci_command(c.line);
        ASSERT_EQ(command.kind, UciCommandKind::GO);
        // Comparing optionals keeps a dropped value (nullopt) apart from one clamped to 0.
        EXPECT_EQ(command.go.*c.field, c.expected);
    }
}

TEST(ParseUciCommand, OptionNamesAndValuesKeepTheirWords) {
    struct Case {
        const char* line;
        const char* name;
        bool has_value;
        const char* value;
    };
    // A run of blanks inside a name shrinks to one, so the name can be matched. Inside a value it
    // is kept, because a path may really hold two blanks; only the blank at the end of "30 " goes.
    const Case cases[] = {
        {"setoption name Hash value 64", "Hash", true, "64"},
        {"setoption name Move  Overhead value 30 ", "Move Overhead", true, "30"},
        {"setoption name Book File value /tmp/my  books/a.book", "Book File", true,
         "/tmp/my  books/a.book"},
        {"setoption name Clear Hash", "Clear Hash", false, ""},
        {"setoption name Style value", "Style", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const UciCommand command = parse_uci_command(c.line);
        ASSERT_EQ(command.kind, UciCommandKind::SETOPTION);
        EXPECT_EQ(command.option.name, c.name);
        // An empty value alone is ambiguous: has_value separates "Clear Hash", with no value word,
        // from "Style value", which sets an empty one.
        EXPECT_EQ(command.option.has_value, c.has_value);
        EXPECT_EQ(command.option.value, c.value);
    }
    // Letter case is ignored, but the whole name must match; a common beginning is not enough.
    EXPECT_TRUE(same_option_name("move overhead", "Move Overhead"));
    EXPECT_FALSE(same_option_name("Move Overhead", "Move Overheads"));
}

TEST(ParseUciCommand, HostileBytesNeverCrash) {
    std::string line = "position fen ";
    // 37 is odd, so any 256 steps in a row produce all 256 byte values, among them NUL, line feed
    // and those that are negative in a signed char.
    for (int i = 0; i < 5000; ++i) {
        line.push_back(static_cast<char>((i * 37) % 256));
    }
    for (const std::string& text :
         {line, "go" + line, "setoption name" + line, std::string(100000, ' ')}) {
        const UciCommand command = parse_uci_command(text);
        // The bound holds even when counters are filled in: " 0 1" adds four characters, fewer
        // than the "position fen " that is taken off.
        EXPECT_LE(command.position.fen.size(), text.size());
    }
}

}  // namespace
