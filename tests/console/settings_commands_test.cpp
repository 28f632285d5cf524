// The settings commands: depth and level, level modes and the lock, switches, emotion, the
// book switch after start-up and the size of the search table.
#include "console/settings_commands.h"
#include "engine/command_interpreter.h"
#include "engine/process_state.h"
#include "game/input_reader.h"
#include "game/tables.h"
#include "support/test_support.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The tests send whole command lines through run_commands and then read the global settings,
// flags, tables or log. The fixture adds no set-up of its own, so the protocol is the console
// until a test sends "xboard".
class SettingsCommandsTest : public EngineTest {};

TEST_F(SettingsCommandsTest, DepthIsTruncatedAndTurnsTimeIntoTimeAndDepth) {
    EXPECT_EQ(run_commands("sd 50"), "To deep!. Truncated to 37\n");
    EXPECT_EQ(game.settings.depth_limit, 37);
    // The mode was time before, so a depth limit is added to the clock and does not replace it.
    EXPECT_EQ(game.settings.level_mode, LEVEL_TIME_AND_DEPTH);

    reset_process_state();
    // Choosing nodes first shows that a depth changes only the time mode. 37 is the largest depth
    // taken without a message, and "depth" works like "sd".
    EXPECT_EQ(run_commands("levelmode nodes depth 37"), "");
    EXPECT_EQ(game.settings.depth_limit, 37);
    EXPECT_EQ(game.settings.level_mode, LEVEL_NODES);
    // The number is too large for 32 bits and must still end at the cap, not wrap to some small or
    // negative depth.
    EXPECT_EQ(run_commands("depth 99999999999999"), "To deep!. Truncated to 37\n");
    // There is a cap but no lower bound: a negative depth is stored as given.
    EXPECT_EQ(run_commands("sd -3"), "");
    EXPECT_EQ(game.settings.depth_limit, -3);
}

TEST_F(SettingsCommandsTest, LevelSetsTheTimeControl) {
    run_commands("level 40 5 0");
    EXPECT_EQ(game.settings.moves_per_control, 40);
    EXPECT_EQ(game.settings.control_period, 1);
    // Times are kept in centiseconds: 5 minutes are 5 * 60 * 100 = 30000.
    EXPECT_EQ(game.settings.base_time, 30000);
    EXPECT_EQ(game.settings.increment, 0);
    EXPECT_EQ(game.settings.level_mode, LEVEL_TIME);

    // A period other than 1 is planted so that the next command shows whether it touches it. A
    // move count of 0 must leave both this 3 and the earlier 40 alone.
    game.settings.control_period = 3;
    run_commands("level 0 2:30 12");
    // 2:30 is 150 seconds, hence 15000; the increment of 12 seconds becomes 1200.
    EXPECT_EQ(game.settings.base_time, 15000);
    EXPECT_EQ(game.settings.increment, 1200);
    EXPECT_EQ(game.settings.moves_per_control, 40);
    EXPECT_EQ(game.settings.control_period, 3);

    // A base that is no number changes nothing; the three fields are still consumed.
    EXPECT_EQ(run_commands("level 30 fast 7"), "");
    EXPECT_EQ(game.settings.base_time, 15000);
    EXPECT_EQ(game.settings.moves_per_control, 40);

    // An unreadable count ends the command; its text is the next word.
    EXPECT_EQ(run_commands("level x"), "Unknown command\n");
    EXPECT_EQ(game.settings.base_time, 15000);
}

// The protocol's forms: a base of minutes or minutes:seconds and an increment in seconds with
// a fraction ("level 0 0:30 0.3" is xboard's 30 s + 0.3 s); the whole numbers keep their
// reading, and nothing is left over for the interpreter.
TEST_F(SettingsCommandsTest, LevelReadsFractionalIncrements) {
    // The increment is cut to whole centiseconds, not rounded: 1.999 gives 199, while 0.3 gives 30
    // and 0.05 gives 5. The logged text can differ from the input: "2." is logged as "2.0".
    const struct {
        const char* line;
        int32_t base_time;  // centiseconds
        int32_t increment;
        const char* logged;
    } cases[] = {
        {"level 0 0:30 0.3", 3000, 30, "0 0:30 0.3"},  {"level 40 5 0", 30000, 0, "40 5 0"},
        {"level 0 2:30 12", 15000, 1200, "0 2:30 12"}, {"level 0 1 0.05", 6000, 5, "0 1 0.05"},
        {"level 0 3 2.5", 18000, 250, "0 3 2.5"},      {"level 0 3 1.999", 18000, 199, "0 3 1.999"},
        {"level 0 3 2.", 18000, 200, "0 3 2.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The log grows with each command, so it is removed to leave only this case's lines for
        // the comparison below.
        std::remove(COMMAND_LOG_NAME);
        EXPECT_EQ(run_commands(c.line), "");
        EXPECT_EQ(game.settings.base_time, c.base_time);
        EXPECT_EQ(game.settings.increment, c.increment);
        // The three fields of "level" share one log line, whereas other commands log each argument
        // on its own.
        EXPECT_EQ(read_text_file(COMMAND_LOG_NAME), std::string("level\n") + c.logged + "\n");
    }
}

TEST_F(SettingsCommandsTest, LevelInDepthModeBecomesTimeAndDepth) {
    // The counterpart of a depth given in time mode: a clock added to depth mode keeps both
    // limits.
    run_commands("levelmode depth level 40 5 0");
    EXPECT_EQ(game.settings.level_mode, LEVEL_TIME_AND_DEPTH);
}

TEST_F(SettingsCommandsTest, LevelBaseFields) {
    struct BaseCase {
        const char* field;
        // 0 when the field starts with a number, -1 when it does not.
        int result;
        int32_t centiseconds;
    };
    // clang-format off
    const BaseCase cases[] = {
        {"5",            0,  30000},
        {"2:30",         0,  15000},
        {"0:45",         0,  4500},
        {"5:",           0,  30000},
        {"5:x",          0,  30000},
        {"-1",           0,  -6000},
        {"+2",           0,  12000},
        {"99999999999",  0,  INT32_MAX},
        {"-99999999999", 0,  INT32_MIN},
        {"x",            -1, -1},
        {":30",          -1, -1},
        {"",             -1, -1},
    };
    // clang-format on
    for (const BaseCase& c : cases) {
        SCOPED_TRACE(c.field);
        // A failed parse must leave its output alone, so the -1 in the failing rows is this
        // starting value. Successful rows overwrite it: "2:30" gives 2 * 6000 + 30 * 100 = 15000.
        // Unreadable seconds count as 0, and minutes out of range stop at the 32-bit limits.
        int32_t centiseconds = -1;
        EXPECT_EQ(parse_level_base(c.field, centiseconds), c.result);
        EXPECT_EQ(centiseconds, c.centiseconds);
    }
}

TEST_F(SettingsCommandsTest, LevelModeWordsAndTheLastDepth) {
    struct ModeCase {
        const char* word;
        int32_t mode;
        const char* output;
    };
    // clang-format off
    const ModeCase cases[] = {
        {"time",       LEVEL_TIME,           ""},
        {"depth",      LEVEL_DEPTH,          ""},
        {"time&depth", LEVEL_TIME_AND_DEPTH, ""},
        {"depth&time", LEVEL_TIME_AND_DEPTH, ""},
        {"nodes",      LEVEL_NODES,          ""},
        {"Depth",      LEVEL_NODES,          "Unknown command\n"},
    };
    // clang-format on
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.word);
        // A value other than 0 is planted each time, because every "levelmode" clears the last
        // depth, even one whose word is unknown.
        game.settings.last_depth = 9;
        EXPECT_EQ(run_commands(std::string("levelmode ") + c.word), c.output);
        // The rows build on each other without a reset: "Depth" is refused because case matters,
        // and the expected mode is the one left by the "nodes" row before it.
        EXPECT_EQ(game.settings.level_mode, c.mode);
        EXPECT_EQ(game.settings.last_depth, 0);
    }
}

TEST_F(SettingsCommandsTest, NodesSwitchesToNodesMode) {
    run_commands("nodes 5000");
    EXPECT_EQ(game.settings.node_limit, 5000);
    EXPECT_EQ(game.settings.level_mode, LEVEL_NODES);
}

TEST_F(SettingsCommandsTest, TheLevelLockRefusesLevelsAndSilentlyTheOtherSettings) {
    EXPECT_EQ(run_commands("levellock on"), "");
    // A copy taken with the lock already on, to be compared as a whole once all the refused
    // commands have run.
    const EngineSettings before = game.settings;
    // Five commands give five refusals. "levelmode bogus" is also answered with "level locked!",
    // so the lock is tested before the word is.
    EXPECT_EQ(run_commands("sd 5 nodes 10 level 40 5 0 levelmode depth levelmode bogus"),
              "level locked!\nlevel locked!\nlevel locked!\nlevel locked!\nlevel locked!\n");
    // These settings are locked as well, but the refusal reads like an unknown word and does not
    // mention the lock.
    EXPECT_EQ(run_commands("usebook on quiescentsearch on emotion calm emotionrandom on"),
              "Unknown command\nUnknown command\nUnknown command\nUnknown command\n");
    EXPECT_EQ(std::memcmp(&before, &game.settings, sizeof before), 0);
    // This switch lives in the flags, outside the settings compared above, so it needs a check of
    // its own.
    EXPECT_EQ(flags.emotion_random, 0);
    // The refused commands consumed their arguments: no word was left over.
    EXPECT_EQ(read_text_file(COMMAND_LOG_NAME),
              "levellock\non\nsd\n5\nnodes\n10\nlevel\n40 5 0\nlevelmode\ndepth\nlevelmode\nbogus\n"
              "usebook\non\nquiescentsearch\non\nemotion\ncalm\nemotionrandom\non\n");

    // Display, sound and the lock itself stay usable while locked. Within the same line the lock
    // comes off before "sd 5", which is then accepted.
    EXPECT_EQ(run_commands("visualthinking off sound off levellock off sd 5"), "");
    EXPECT_EQ(game.settings.depth_limit, 5);
    EXPECT_EQ(flags.visual_thinking, 0);
    EXPECT_EQ(flags.sound_on, 0);
}

TEST_F(SettingsCommandsTest, SwitchesTakeOnlyOnAndOff) {
    struct SwitchCase {
        const char* command;
        // Points at the live variable, so each check reads the value the command has just written.
        int32_t* flag;
    };
    const SwitchCase cases[] = {
        {"visualthinking", &flags.visual_thinking}, {"sound", &flags.sound_on},
        {"levellock", &flags.level_locked},         {"quiescentsearch", &game.settings.quiescence},
        {"usebook", &game.settings.use_book},       {"emotionrandom", &flags.emotion_random},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string command = c.command;
        EXPECT_EQ(run_commands(command + " on"), "");
        EXPECT_EQ(*c.flag, 1);
        // Both refused words must be consumed with their command. If "maybe" stayed in the stream,
        // it would be run as a command and add another "Unknown command".
        EXPECT_EQ(run_commands(command + " maybe " + command + " ON"),
                  "Unknown command\nUnknown command\n");
        EXPECT_EQ(*c.flag, 1);
        // Each row ends switched off. That matters for "levellock": left on, it would make the
        // rows after it fail, since those settings are refused under the lock.
        EXPECT_EQ(run_commands(command + " off"), "");
        EXPECT_EQ(*c.flag, 0);
    }
}

TEST_F(SettingsCommandsTest, EmotionWords) {
    // The order gives the stored number: calm is 0, normal 1, aggressive 2 and mixed 3.
    const char* words[] = {"calm", "normal", "aggressive", "mixed"};
    for (int32_t emotion = 0; emotion < 4; ++emotion) {
        EXPECT_EQ(run_commands(std::string("emotion ") + words[emotion]), "");
        EXPECT_EQ(game.settings.emotion, emotion);
    }
    EXPECT_EQ(run_commands("emotion angry"), "Unknown command\n");
    // The refused word leaves the 3 of the last loop pass in place.
    EXPECT_EQ(game.settings.emotion, 3);

    // A random emotion is drawn at the next new game only.
    game.settings.emotion = 99;
    run_commands("emotionrandom on");
    EXPECT_EQ(game.settings.emotion, 99);
    run_commands("xboard new");
    // The planted 99 lies outside the range, so these two bounds hold only if "new" really drew an
    // emotion.
    EXPECT_GE(game.settings.emotion, 0);
    EXPECT_LE(game.settings.emotion, 3);
}

TEST_F(SettingsCommandsTest, SetHashTableSizes) {
    EXPECT_EQ(run_commands("sethashtable 1024"), "1024 KB alocated for hash tables\n");
    // The size is divided by 12 bytes an entry and rounded down: 1024 * 1024 / 12 = 87381.
    EXPECT_EQ(hash_table.entry_count, 87381u);
    // The last entry shows that the whole table was filled with the empty marks, not just its
    // start.
    EXPECT_EQ(hash_table.entries[87380].from_file, -1);
    EXPECT_EQ(hash_table.entries[87380].depth, -1);

    // Zero is a valid size and leaves a table without entries; it does not fall back to the
    // default.
    EXPECT_EQ(run_commands("sethashtable 0"), "0 KB alocated for hash tables\n");
    EXPECT_EQ(hash_table.entry_count, 0u);

    // A negative size asks for almost 4 GB, more than the engine will take.
    EXPECT_EQ(run_commands("sethashtable -1"),
              "Insufficient Memory Error!\nPlease use smaller hashtables.\n"
              "Hashtables has been set to default.\n"
              "-1 KB alocated for hash tables\n");
    // After the failure the table has its default size, though the closing message still repeats
    // the size asked for.
    EXPECT_EQ(hash_table.entry_count, DEFAULT_HASH_ENTRIES);
    EXPECT_EQ(read_text_file(COMMAND_LOG_NAME),
              "sethashtable\n1024\nsethashtable\n0\nsethashtable\n-1\n");
}

TEST_F(SettingsCommandsTest, SetHashTableAfterStartUpReimportsTheBookAndStartsANewGame) {
    write_text_file("quodrelmasters.book", "e2e4e7e5\nd2d4d7d5\n");
    // Once start-up is complete, a new table is refilled from the book file, and this also starts
    // a new game. Before that the command only changes the size, as in the test above.
    flags.startup_complete = 1;
    run_commands("xboard force e2e4");
    // A move takes five bytes of game text, its four characters and a zero byte.
    ASSERT_EQ(game.move_text.length, 5);
    EXPECT_EQ(run_commands("sethashtable 10"),
              "10 KB alocated for hash tables\n4 situations (3 in hashtables)\n\n");
    // 10 * 1024 / 12, rounded down.
    EXPECT_EQ(hash_table.entry_count, 853u);
    EXPECT_EQ(game.move_text.length, 0);
    EXPECT_EQ(game.undo.head, 0);

    // Without the book file the game stays.
    std::remove("quodrelmasters.book");
    run_commands("e2e4");
    EXPECT_EQ(run_commands("sethashtable 2"), "2 KB alocated for hash tables\n\n");
    // The move made before the resize is still there: with no book to import, no new game is
    // started.
    EXPECT_EQ(game.move_text.length, 5);
}

TEST_F(SettingsCommandsTest, UsebookOnAfterStartUpLoadsTheBookOnce) {
    write_text_file("quodrelmasters.book", "e2e4e7e5\nd2d4\n");
    EXPECT_EQ(run_commands("usebook on"), "") << "during start-up the book step loads it";
    EXPECT_EQ(book_state.loaded, 0);

    // From here on the switch loads the book itself, because the start-up step that would have
    // done so is over.
    flags.startup_complete = 1;
    // The book is already switched on but not loaded. Turning it off and on again triggers the
    // load.
    EXPECT_EQ(run_commands("usebook off usebook on"),
              "Loading master's book...\n2 games\nSorting book... done\nloaded\n\n");
    EXPECT_EQ(book_state.loaded, 1);
    EXPECT_EQ(game.settings.use_book, 1);
    // A second "on" finds the book loaded and prints nothing.
    EXPECT_EQ(run_commands("usebook on"), "");
    EXPECT_EQ(run_commands("usebook off"), "");
    EXPECT_EQ(game.settings.use_book, 0);
    EXPECT_EQ(book_state.loaded, 1) << "the loaded book stays";
}

TEST_F(SettingsCommandsTest, ABookLoadedInMidGameFollowsTheMovesAlreadyPlayed) {
    // Only the second game matches e2e4 c7c5, though the first shares the last move.
    write_text_file("quodrelmasters.book", "d2d4c7c5c2c4\ne2e4c7c5g1f3\n");
    flags.startup_complete = 1;
    // Force mode keeps the engine from answering, so exactly these two moves are on the board when
    // the book is loaded.
    run_commands("xboard force e2e4 c7c5");
    // As if both moves had been played without force mode.
    flags.force_mode  = 0;
    book_state.forced = 0;
    book_state.stale  = 0;
    EXPECT_EQ(run_commands("usebook on"), "Loading master's book...\n2 games\nloaded\n\n");
    // Each "undo" takes back only the engine's move, so every "go" starts from the same position.
    // Several tries make it unlikely that a wrong candidate, such as c2c4 from the first game,
    // stays unseen by luck.
    for (int attempt = 0; attempt < 8; ++attempt) {
        EXPECT_EQ(run_commands("go"), "move g1f3\n");
        run_commands("undo");
    }
}

}  // namespace
