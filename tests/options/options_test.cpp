// The option registry: each declaration rendered as UCI's and XBoard's lines, the setters'
// messages in each protocol's form, and refused values answered with what the option takes.
#include "game/game.h"
#include "options/options.h"
#include "support/test_support.h"
#include "uci/uci_options.h"
#include "uci/uci_session.h"
#include "xboard/xboard_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the option registry through the text it produces, comparing whole lines exactly. The
// uci() and xboard() helpers each hand one setting to a protocol's own entry point and return what
// was printed, while all_lines() renders every option for both protocols as a snapshot of the
// current values. The helpers leave flags.protocol alone, so a test that reads a setter's messages
// sets it first. Loading a book, choosing a search and sizing the table build on each other within
// one test, so the order of those calls matters.
class OptionsTest : public EngineTest {
  protected:
    // Every line both protocols would announce now, to see that a refused value changed
    // nothing.
    static std::string all_lines() {
        std::string lines;
        // An option with no name in a protocol adds nothing for it, not even a line end, since the
        // "\n" belongs to the second branch of the conditional.
        for (const Option& option : all_options()) {
            lines += option.uci_name.empty() ? "" : uci_option_line(option) + "\n";
            lines += option.xboard_name.empty() ? "" : xboard_option_feature(option) + "\n";
        }
        return lines;
    }
    static std::string uci(const std::string& line) {
        testing::internal::CaptureStdout();
        handle_uci_line(line);
        return testing::internal::GetCapturedStdout();
    }
    // The text is what follows "option " in XBoard's command, such as "Hash=1".
    static std::string xboard(const std::string& text) {
        testing::internal::CaptureStdout();
        apply_xboard_option(text);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(OptionsTest, EachDeclarationRendersAsBothProtocolsAnnounceIt) {
    struct Case {
        const char* uci;
        const char* xboard;  // "" when XBoard does not offer the option
    };
    // The rows stand in registry order, because they are compared by index; a new option needs its
    // row at the same place. The two forms differ in more than the name: UCI_Elo gives default,
    // min and max as 1500, 1320 and 2400 under labels, while XBoard's Elo relies on their order.
    // XBoard marks the current choice of a combo with "*" and writes a check as 0 or 1.
    const Case cases[] = {
        {"option name Search type combo default designed var designed var full",
         "feature option=\"Search -combo *designed /// full\""},
        {"option name Style type combo default mixed var calm var normal var aggressive var mixed "
         "var random",
         "feature option=\"Style -combo calm /// normal /// aggressive /// *mixed /// random\""},
        {"option name Hash type spin default 1 min 1 max 32768",
         "feature option=\"Hash -spin 1 1 32768\""},
        {"option name Clear Hash type button", ""},
        {"option name OwnBook type check default false", ""},
        {"option name Book File type string default quodrelmasters.book", ""},
        {"option name Quiescence type check default false", ""},
        {"option name Move Overhead type spin default 30 min 0 max 5000", ""},
        {"option name Threads type spin default 1 min 1 max 256", ""},
        {"option name EvalFile type string default quodrel.nnue",
         "feature option=\"EvalFile -string quodrel.nnue\""},
        {"option name UCI_AnalyseMode type check default false", ""},
        {"option name Ponder type check default false", ""},
        {"option name MultiPV type spin default 1 min 1 max 256", ""},
        {"option name UCI_LimitStrength type check default false",
         "feature option=\"Limit Strength -check 0\""},
        {"option name UCI_Elo type spin default 1500 min 1320 max 2400",
         "feature option=\"Elo -spin 1500 1320 2400\""},
        {"option name UCI_Chess960 type check default false", ""},
        {"option name UCI_ShowWDL type check default false", ""},
        {"option name Debug Log File type string default <empty>", ""},
    };
    const auto options = all_options();
    // This has to be an ASSERT: with more options than rows, the loop below would read past the
    // end of the table.
    ASSERT_EQ(options.size(), std::size(cases));
    for (std::size_t i = 0; i < options.size(); ++i) {
        SCOPED_TRACE(options[i].uci_name);
        EXPECT_EQ(uci_option_line(options[i]), cases[i].uci);
        const std::string xboard =
            options[i].xboard_name.empty() ? "" : xboard_option_feature(options[i]);
        EXPECT_EQ(xboard, cases[i].xboard);
    }
}

TEST_F(OptionsTest, TheValueShownIsOneTheOptionTakes) {
    // A declaration whose default its own reader refuses would announce a value that a GUI
    // cannot send back.
    for (const Option& option : all_options()) {
        SCOPED_TRACE(option.uci_name);
        EXPECT_TRUE(!option.uci_name.empty() || !option.xboard_name.empty());
        // Choices must be there for a combo and absent for every other type.
        EXPECT_EQ(option.type == OptionType::COMBO, !option.choices.empty());
        EXPECT_LE(option.min, option.max);
        // Both spellings are tried on each option, even one that only a single protocol offers. A
        // value goes out through shown_value and must come back through read_option_value under
        // the same spelling.
        for (const ValueSpelling* spelling : {&UCI_SPELLING, &XBOARD_SPELLING}) {
            OptionValue value;
            std::string why;
            EXPECT_TRUE(
                read_option_value(option, shown_value(option, *spelling), *spelling, value, why))
                << why;
        }
    }
}

TEST_F(OptionsTest, RefusedValuesSayWhatTheOptionTakesAndChangeNothing) {
    flags.protocol         = ProtocolMode::UCI;
    flags.startup_complete = 1;
    struct Case {
        const char* line;
        const char* reply;
    };
    // The values fail in different ways: 0 is just below Hash's minimum, the twenty-digit number
    // does not fit in 64 bits, 2.5 is not whole, and -1500 must not pass as 1500. "hash" still
    // finds the option, and the reply uses the declared spelling "Hash".
    const Case uci_cases[] = {
        {"setoption name Hash value 0",
         "option not set: Hash: a whole number from 1 to 32768 is wanted"},
        {"setoption name hash value 99999999999999999999",
         "option not set: Hash: a whole number from 1 to 32768 is wanted"},
        {"setoption name MultiPV value 2.5",
         "option not set: MultiPV: a whole number from 1 to 256 is wanted"},
        {"setoption name Style value wild",
         "option not set: Style: calm, normal, aggressive, mixed or random is wanted"},
        {"setoption name Ponder value yes", "option not set: Ponder: true or false is wanted"},
        {"setoption name UCI_Elo value -1500",
         "option not set: UCI_Elo: a whole number from 1320 to 2400 is wanted"},
        {"setoption name Nope value 1", "option not set: Nope: no such option"},
    };
    // Taken before the first refusal and compared after the last, so one snapshot covers the
    // refusals of both protocols.
    const std::string before = all_lines();
    for (const Case& c : uci_cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(uci(c.line), std::string("info string ") + c.reply + "\n");
    }
    flags.protocol            = ProtocolMode::XBOARD;
    // XBoard's spelling is its own: "Calm" is refused because the choice is "calm", and "true"
    // because a check takes 1 or 0. Threads and OwnBook are in the registry but have no XBoard
    // name, so they are answered like unknown options.
    const Case xboard_cases[] = {
        {"Hash=lots", "Error (a whole number from 1 to 32768 is wanted): option Hash=lots"},
        {"Style=Calm",
         "Error (calm, normal, aggressive, mixed or random is wanted): option Style=Calm"},
        {"Limit Strength=true", "Error (1 or 0 is wanted): option Limit Strength=true"},
        {"Elo=", "Error (a whole number from 1320 to 2400 is wanted): option Elo="},
        {"Style", "Error (NAME=VALUE is wanted): option Style"},
        {"Threads=2", "Error (no such option): option Threads=2"},
        {"OwnBook=1", "Error (no such option): option OwnBook=1"},
    };
    for (const Case& c : xboard_cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(xboard(c.line), std::string(c.reply) + "\n");
    }
    EXPECT_EQ(all_lines(), before);
}

TEST_F(OptionsTest, EachProtocolTellsTheSettersMessagesInItsOwnForm) {
    // The file carries the default Book File name and has to exist before OwnBook is switched on,
    // which reads it.
    write_text_file("quodrelmasters.book", "e2e4e7e5\nd2d4d7d5\n");  // out of order: sorted
    flags.startup_complete = 1;
    flags.protocol         = ProtocolMode::UCI;
    EXPECT_EQ(uci("setoption name OwnBook value true"),
              "info string 2 games\ninfo string Sorting book... done\n");
    const std::string import = uci("setoption name Search value designed");
    EXPECT_EQ(import, "");  // the designed table is filled silently
    // Four moves replayed into three positions (both games start from the same one).
    EXPECT_EQ(uci("setoption name Hash value 1"), "info string 4 situations (3 in hashtables)\n");

    flags.protocol = ProtocolMode::XBOARD;
    // The same resize as under UCI, but the message comes unwrapped: it keeps its blank last line
    // and has the size line, 1 MB being 1024 KB, which the UCI reply above lacks.
    EXPECT_EQ(xboard("Hash=1"),
              "1024 KB alocated for hash tables\n4 situations (3 in hashtables)\n\n");
    EXPECT_EQ(xboard("Search=full"), "");
    // A network file that cannot be read is refused on a line of its own; the one in use stays.
    EXPECT_EQ(xboard("EvalFile=missing.nnue"),
              "cannot read the network file missing.nnue; the network in use stays\n");
    // Naming a readable file after the failed one shows that the refusal does not block later
    // changes.
    EXPECT_EQ(xboard("EvalFile=quodrel.nnue"), "network quodrel.nnue in use\n");
}

TEST_F(OptionsTest, MessagesSplitIntoTheirLinesWithoutEmptyOnes) {
    // The "\r" goes with its line end, and the empty line after it is dropped. The expected vector
    // is in parentheses because the macro would otherwise split its arguments at the comma inside
    // the braces.
    EXPECT_EQ(message_lines("1024 KB\n12 situations\r\n\n"),
              (std::vector<std::string>{"1024 KB", "12 situations"}));
    // Text after the last line end still counts as a line.
    EXPECT_EQ(message_lines("no line end"), std::vector<std::string>{"no line end"});
    EXPECT_TRUE(message_lines("\n\n").empty());
}

}  // namespace
