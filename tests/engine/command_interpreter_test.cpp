// The command interpreter: dispatch and "Unknown command", the protocol handshake, move
// entry with its legality test, force mode, undo and remove, the file commands with quoted
// names, and the command log.
#include "board/legal_move.h"
#include "board/move.h"
#include "engine/command_interpreter.h"
#include "engine/process_state.h"
#include "game/input_reader.h"
#include "support/test_support.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// The text holds a zero byte after each move, so the length must be passed; reading it as a C
// string would stop after the first move.
std::string game_text() {
    return std::string(game.move_text.text, static_cast<size_t>(game.move_text.length));
}

// The 64 squares as raw bytes. Empty squares are zero, so the length is fixed here too and the
// string is good only for comparing.
std::string board_text(const Position& pos) {
    return std::string(reinterpret_cast<const char*>(pos.board), 64);
}

// The tests run whole command lines and inspect the global game afterwards. Most begin with
// "xboard", because the console form also prints the board.
class CommandInterpreterTest : public EngineTest {};

TEST_F(CommandInterpreterTest, ProtoverTakesItsVersionAndAnswersTheFeatures) {
    // "protover" must take the 2 as its argument, or it would be run as a word of its own and
    // answered with "Unknown command". The feature list ends with "done=1".
    EXPECT_EQ(
        run_commands("xboard\nprotover 2\n"),
        "feature myname=\"Quodrel 1.20 by Velmorin\"\n"
        "feature sigint=0\n"
        "feature setboard=1\n"
        "feature ping=1\n"
        "feature memory=1\n"
        "feature time=1\n"
        "feature colors=0\n"
        "feature analyze=1\n"
        "feature playother=1\n"
        "feature sigterm=0\n"
        "feature reuse=1\n"
        "feature debug=1\n"
        "feature smp=1\n"
        "feature variants=\"normal,fischerandom\"\n"
        "feature option=\"Search -combo *designed /// full\"\n"
        "feature option=\"Style -combo calm /// normal /// aggressive /// *mixed /// random\"\n"
        "feature option=\"Hash -spin 1 1 32768\"\n"
        "feature option=\"EvalFile -string quodrel.nnue\"\n"
        "feature option=\"Limit Strength -check 0\"\n"
        "feature option=\"Elo -spin 1500 1320 2400\"\n"
        "feature done=1\n");
    EXPECT_EQ(xboard_protocol(), 1);
    // The front end's replies to the feature list are taken silently, whether it accepts or
    // rejects.
    EXPECT_EQ(run_commands("rejected ping\naccepted done\n"), "");
}

TEST_F(CommandInterpreterTest, AcceptedSwallowsTheRestOfItsLine) {
    // The first "accepted" line carries a complete "setboard" command that must not be run. The
    // move on the last line must be, which shows that only the rest of the same line is dropped.
    const std::string output = run_commands(
        "xboard\nforce\naccepted setboard k7/8/8/8/8/8/8/7K w - - 0 1\naccepted done\ne2e4\n");
    EXPECT_EQ(output, "");
    EXPECT_EQ(game_text(), std::string("e2e4\0", 5));
    EXPECT_EQ(game.position.board[square_index(4, 3)], WHITE_PAWN);
    EXPECT_EQ(book_state.out_of_book, 0) << "no position was set up";
}

TEST_F(CommandInterpreterTest, UnknownWordsAndQuit) {
    // Command words are case-sensitive, so "NEW" is unknown, and e9e4 does not have the form of a
    // move because there is no ninth rank. "quit" itself prints nothing.
    EXPECT_EQ(run_commands("xboard\nhello e9e4 NEW quit\n"),
              "Unknown command\nUnknown command\nUnknown command\n");
}

// Shared by the two move tests below; the first of them also takes the move count as the expected
// number of saved plies.
struct MoveWordCase {
    const char* input;
    const char* output;
    int text_moves;  // moves in the game text afterwards
};

TEST_F(CommandInterpreterTest, MoveWordsAreTestedAgainstTheLegalMoves) {
    // clang-format off
    const MoveWordCase cases[] = {
        {"e2e4",      "",                          1},
        {"E2E4",      "",                          1},
        {"move e2e4", "",                          1},
        {"e2e4 e7e5", "",                          2},
        {"e2e5",      "Illegal move: e2e5\n",      0},
        {"E2E5",      "Illegal move: e2e5\n",      0},
        {"e2e4 e2e4", "Illegal move: e2e4\n",      1},
        {"z1z2",      "Illegal move: z1z2\n",      0},
        {"e9e4",      "Unknown command\n",         0},
        {"e9",        "Unknown command\n",         0},
        {"e2",        "Illegal move: e2\n",        0},
        {"E2E5XYZ",   "Illegal move: e2e5xyz\n",   0},
    };
    // clang-format on
    for (const MoveWordCase& c : cases) {
        SCOPED_TRACE(c.input);
        reset_process_state();
        // Force mode stops the engine from replying, which would add moves to the text and to the
        // undo ring. Input in capitals is accepted, and the error message repeats it in small
        // letters. A file beyond h, as in z1z2, still counts as a move and is called illegal,
        // while a rank of 9 makes the word unknown.
        EXPECT_EQ(run_commands(std::string("xboard force ") + c.input), c.output);
        EXPECT_EQ(game.move_text.length, 5 * c.text_moves);
        // One ply is saved for each move played and none for a refused one, so "e2e4 e2e4" leaves
        // a single ply.
        EXPECT_EQ(game.undo.head, c.text_moves);
    }
}

TEST_F(CommandInterpreterTest, PromotionNeedsARealPromotionLetter) {
    // clang-format off
    const MoveWordCase cases[] = {
        {"e7e8",  "Illegal move: e7e8\n",  0},
        {"e7e8k", "Illegal move: e7e8k\n", 0},
        {"e7e8p", "Illegal move: e7e8p\n", 0},
        {"e7e8q", "",                      1},
        {"E7E8R", "",                      1},
        {"e7e8b", "",                      1},
        {"e7e8n", "",                      1},
    };
    // clang-format on
    const uint8_t promoted[] = {0, 0, 0, WHITE_QUEEN, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT};
    // The index pairs each case with its entry in the promoted array, so a new case needs an entry
    // there and a higher bound here. A 0 means that e8 stays empty because the move was refused.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(cases[i].input);
        reset_process_state();
        // The six fields and the move share a line, so "setboard" must stop after the move number
        // for the next word to be read as a move.
        EXPECT_EQ(
            run_commands(std::string("xboard force setboard k7/4P3/8/8/8/8/8/K6R w - - 0 1 ") +
                         cases[i].input),
            cases[i].output);
        EXPECT_EQ(game.move_text.length, 5 * cases[i].text_moves);
        EXPECT_EQ(game.position.board[square_index(4, 7)], promoted[i]);
    }
}

TEST_F(CommandInterpreterTest, IsMoveInListSkipsAPawnMoveToTheLastRankWithoutPromotion) {
    Position pos;
    ASSERT_TRUE(position_from_fen(pos, "k7/4P3/8/8/8/8/8/K7 w - - 0 1"));
    MoveList list{};
    list.count    = 2;
    // A move starts with its from file and rank, then its to file and rank, all counted from 0,
    // then the promotion piece or -1. This one is e7e8 with a queen.
    list.moves[0] = Move{4, 6, 4, 7, QUEEN, 0, 0, 0};
    list.moves[1] = Move{4, 6, 4, 7, KNIGHT, 0, 0, 0};
    EXPECT_EQ(is_move_in_list(pos, list, Move{4, 6, 4, 7, -1, 0, 0, 0}), 0);
    // The list holds only the queen and the knight, yet the bishop is found: once a promotion
    // piece is given, the squares decide the match.
    EXPECT_EQ(is_move_in_list(pos, list, Move{4, 6, 4, 7, BISHOP, 0, 0, 0}), 1);
    // File 25 is what the letter z gives, as in the word z1z2; a square off the board is never in
    // the list.
    EXPECT_EQ(is_move_in_list(pos, list, Move{25, 0, 25, 1, -1, 0, 0, 0}), 0);
    // A king on the seventh rank moving to the eighth needs no letter.
    ASSERT_TRUE(position_from_fen(pos, "8/4K3/8/8/8/8/8/k7 w - - 0 1"));
    list.count    = 1;
    list.moves[0] = Move{4, 6, 4, 7, -1, 0, 0, 0};
    EXPECT_EQ(is_move_in_list(pos, list, Move{4, 6, 4, 7, -1, 0, 0, 0}), 1);
}

TEST_F(CommandInterpreterTest, ForceModePlaysBothSidesThenGoMovesForTheSideToMove) {
    const std::string output = run_commands("xboard levelmode depth sd 1 force e2e4 e7e5 go");
    // Three moves of five bytes: the two forced ones and the engine's own.
    EXPECT_EQ(game.move_text.length, 15);
    EXPECT_EQ(output.rfind("move ", 0), 0u) << output;
    // The search starts at 1 to skip the line found above, so a second move by the engine would be
    // noticed.
    EXPECT_EQ(output.find("move ", 1), std::string::npos) << output;
    // "go" gives the engine the side to move, here White after e2e4 e7e5, and ends force mode.
    EXPECT_EQ(game.settings.engine_colour, ENGINE_WHITE);
    EXPECT_EQ(game.position.side_to_move, BLACK);
    EXPECT_EQ(flags.force_mode, 0);
    EXPECT_EQ(game.undo.head, 3);
}

TEST_F(CommandInterpreterTest, TheEngineAnswersAnOpponentMoveUnlessTheGameEnded) {
    // After b2b3 Black has one mate, on the back rank.
    std::string output =
        run_commands("xboard levelmode depth sd 2 setboard r6k/8/8/8/8/8/1P4PP/7K w - - 0 1 b2b3");
    // The rook mates on a1 because White's own pawns on g2 and h2 shut the king in. The result
    // line follows the engine's move.
    EXPECT_EQ(output, "move a8a1\n0-1 {Black mates}\n");
    EXPECT_EQ(game.settings.engine_colour, ENGINE_BLACK);
    // Both the opponent's move and the engine's reply were saved, one ply each.
    EXPECT_EQ(game.undo.head, 2);

    // A mate by the opponent is announced and not answered.
    reset_process_state();
    // The queen on b7 is covered by the king on b6, so the king on a8 can neither take it nor get
    // away.
    output = run_commands("xboard setboard k7/7Q/1K6/8/8/8/8/8 w - - 0 1 h7b7");
    EXPECT_EQ(output, "1-0 {White mates}\n");
    EXPECT_EQ(game.undo.head, 1);
}

TEST_F(CommandInterpreterTest, UndoAndRemoveTakeBackWhatWasSaved) {
    // Nothing saved: the board is shown again, unchanged.
    const std::string before = board_text(game.position);
    // At the console an undo without saved plies shows the board just as "display" does; in xboard
    // mode it is silent.
    EXPECT_EQ(run_commands("undo"), run_commands("display"));
    EXPECT_EQ(board_text(game.position), before);
    EXPECT_EQ(run_commands("xboard remove"), "");

    // One saved ply: remove takes back that one.
    run_commands("force e2e4 remove");
    EXPECT_EQ(board_text(game.position), before);
    EXPECT_EQ(game.move_text.length, 0);
    EXPECT_EQ(game.undo.head, 0);

    // After the engine's reply, remove goes back to before the opponent's move.
    reset_process_state();
    run_commands("xboard levelmode depth sd 1 e2e4 d2d4");
    // Two moves by the opponent and two replies by the engine, five bytes each. The test stops
    // here if the engine did not answer, since the cuts below would then mean nothing.
    ASSERT_EQ(game.move_text.length, 20);
    const std::string after_first_pair = game_text().substr(0, 10);
    // "remove" takes back two plies, the reply and the move before it, while the "undo" further
    // down takes back one.
    run_commands("remove");
    EXPECT_EQ(game.move_text.length, 10);
    EXPECT_EQ(game_text(), after_first_pair);
    EXPECT_EQ(game.position.side_to_move, WHITE);
    run_commands("undo");
    EXPECT_EQ(game.move_text.length, 5);
    EXPECT_EQ(game.position.side_to_move, BLACK);
}

TEST_F(CommandInterpreterTest, UndoRestoresTheSettingsSavedWithTheMove) {
    // The depth of 1 was in force when the plies were saved. The later "sd 6" belongs to no saved
    // ply, so taking back a move drops it as well.
    run_commands("xboard levelmode depth sd 1 e2e4 sd 6");
    ASSERT_EQ(game.settings.depth_limit, 6);
    run_commands("undo");
    EXPECT_EQ(game.settings.depth_limit, 1);
}

TEST_F(CommandInterpreterTest, UndoLimitAtTheConsole) {
    // 200 saved plies; the ring keeps the last 160.
    for (int ply = 0; ply < 200; ++ply) {
        // Only the undo ring is filled: no move is played, so the game text stays empty, which a
        // later check relies on.
        push_undo(game.settings);
    }
    std::string input;
    for (int i = 0; i < 160; ++i) {
        input += "undo ";
    }
    EXPECT_EQ(run_commands("xboard " + input), "");
    // The head counts all plies saved and not yet taken back, beyond the size of the ring: 200 -
    // 160 = 40.
    EXPECT_EQ(game.undo.head, 40);
    flags.protocol           = ProtocolMode::CONSOLE;
    const std::string output = run_commands("undo");
    // The message is followed by a blank line and then the board, which begins with rank 8.
    EXPECT_EQ(output.rfind("I cannot undo more than 160 moves!\n\n8 ", 0), 0u) << output;
    EXPECT_EQ(game.undo.head, 40);

    // In xboard mode the front end is told and the command loop ends there: the rest of the
    // line and the next lines are not run.
    flags.protocol = ProtocolMode::XBOARD;
    EXPECT_EQ(run_commands("undo e2e4\ne2e4\n"), "telluser I cannot undo more than 160 moves!\n");
    EXPECT_EQ(flags.quit_requested, 1);
    EXPECT_EQ(game.move_text.length, 0);
    // The head is still 40 but the ring holds nothing more, so the answer is LIMIT; NOTHING is the
    // answer when the head itself is 0.
    EXPECT_EQ(pop_undo(), UndoStatus::LIMIT);
}

TEST_F(CommandInterpreterTest, NewKeepsTheLevelAndLeavesForceMode) {
    // "sd 6" comes before "new" and must outlast it, whereas the move and force mode set on the
    // same line must not.
    run_commands("xboard sd 6 force e2e4 new");
    EXPECT_EQ(game.settings.depth_limit, 6);
    EXPECT_EQ(flags.force_mode, 0);
    EXPECT_EQ(game.move_text.length, 0);
    EXPECT_EQ(game.undo.head, 0);
}

TEST_F(CommandInterpreterTest, SaveAndLoadFilesWithPlainAndQuotedNames) {
    EXPECT_EQ(run_commands("saveboard board.txt"), "Saved\n");
    // The quotes let a name contain a space and are not part of it; the next line finds the file
    // under the bare name.
    EXPECT_EQ(run_commands("saveboard \"my board.txt\""), "Saved\n");
    EXPECT_EQ(read_text_file("my board.txt"), read_text_file("board.txt"));
    EXPECT_NE(read_text_file("board.txt"), "");
    // A file that cannot be opened gives no message, so the missing "Saved" is the only sign of
    // failure.
    EXPECT_EQ(run_commands("saveboard missing/dir/board.txt"), "");
    EXPECT_EQ(run_commands("loadboard missing.txt"), "");

    // In xboard mode a successful save says nothing.
    EXPECT_EQ(run_commands("xboard force e2e4 savegame \"a game\tfile\""), "");
    EXPECT_NE(read_text_file("a game\tfile"), "");

    reset_process_state();
    // The depth of 9 is set just before loading so that the value stored in the file can be seen
    // to replace it.
    run_commands("xboard sd 9 loadgame \"a game\tfile\"");
    EXPECT_EQ(game.position.board[square_index(4, 3)], WHITE_PAWN);
    EXPECT_EQ(game.position.side_to_move, BLACK);
    EXPECT_EQ(game.settings.depth_limit, 4) << "the saved settings are restored";
    // A loaded game leaves the book, like a position set up by hand.
    EXPECT_EQ(book_state.out_of_book, 1);

    // Only regular files are loaded: a device or a directory is a file that cannot be
    // opened, and an endless device must not hold the engine.
    reset_process_state();
    EXPECT_EQ(run_commands("xboard force e2e4 loadboard /dev/zero loadgame /dev/urandom "
                           "loadboard ."),
              "");
    EXPECT_EQ(game.position.board[square_index(4, 3)], WHITE_PAWN);
}

TEST_F(CommandInterpreterTest, CommandLogHasOneLinePerWordAndArgument) {
    run_commands("xboard sd 5 level 40 2:30 0 saveboard \"a b\" sound loud sd x e2e4");
    // The three fields of "level" share one line, and a quoted name is logged without its quotes.
    // A refused argument such as "loud" is still logged with its command. The x after "sd" appears
    // once, because it was left in the stream and then read as the next word.
    EXPECT_EQ(read_text_file(COMMAND_LOG_NAME),
              "xboard\nsd\n5\nlevel\n40 2:30 0\nsaveboard\na b\nsound\nloud\nsd\nx\ne2e4\n");
}

TEST_F(CommandInterpreterTest, LongWordsAreCutAndTheirRestDropped) {
    const std::string long_word(5000, 'q');
    // If the rest of a long word were left in the stream, it would come back as more unknown
    // words; a single message shows that it was dropped. The file name is cut in the same way, and
    // "new" is still read as a command.
    EXPECT_EQ(run_commands("xboard " + long_word + " saveboard " + long_word + " new"),
              "Unknown command\n");
    const std::string cut(COMMAND_WORD_CHARS, 'q');
    EXPECT_EQ(read_text_file(COMMAND_LOG_NAME),
              "xboard\n" + cut + "\nsaveboard\n" + cut + "\nnew\n");
}

TEST_F(CommandInterpreterTest, AnUnreadableNumberChangesNothingAndStaysInTheStream) {
    // The x after "sd" stays in the stream and is run as the next word. In "-y" the sign is
    // consumed before the number fails, so only y is left over. "nodes" at the end of the input
    // finds no number and must not switch the level mode.
    EXPECT_EQ(run_commands("xboard sd x sethashtable -y nodes"),
              "Unknown command\nUnknown command\n");
    EXPECT_EQ(game.settings.depth_limit, 4);
    EXPECT_EQ(hash_table.entry_count, DEFAULT_HASH_ENTRIES);
    EXPECT_EQ(game.settings.level_mode, LEVEL_TIME);
    EXPECT_EQ(read_text_file(COMMAND_LOG_NAME), "xboard\nsd\nx\nsethashtable\n-\ny\nnodes\n");
}

// Binary bytes, with and without an unterminated quote, leave a game in order that still
// takes moves.
TEST_F(CommandInterpreterTest, BinaryGarbageLeavesAGameThatStillPlays) {
    std::string garbage;
    for (int i = 0; i < 20000; ++i) {
        // The factor is odd, so every run of 256 steps gives each byte value once, zero bytes,
        // line ends and quotes included.
        garbage.push_back(static_cast<char>((i * 7919 + 13) % 256));
    }
    for (const std::string& input : {"xboard force " + garbage, "xboard force \"" + garbage}) {
        run_commands(input);
        EXPECT_TRUE(position_is_consistent(game.position));
        // Moves are added and taken back as whole five-byte units, so any other length would mean
        // a damaged text.
        EXPECT_EQ(game.move_text.length % 5, 0);
        EXPECT_LE(game.move_text.length, GAME_TEXT_SIZE);
        EXPECT_GE(game.undo.count, 0);
        EXPECT_LE(game.undo.count, UNDO_SLOTS);
        // The head counts every ply saved and the count only those still in the ring, so the head
        // can never be the smaller one.
        EXPECT_GE(game.undo.head, game.undo.count);
        // The garbage may have ended the command loop; with the flag still set, the lines below
        // might not run.
        flags.quit_requested = 0;
        run_commands("new\nforce\ne2e4\n");
        EXPECT_EQ(game.move_text.length, 5);
        EXPECT_EQ(game.position.board[square_index(4, 3)], WHITE_PAWN);
    }
}

}  // namespace
