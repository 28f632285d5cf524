// The record of the last game: the movetext columns, the tags, the plain move list and the
// final block, which must load back to continue the game.
#include "board/make_move.h"
#include "engine/process_state.h"
#include "game/display.h"
#include "game/setup.h"
#include "records/board_files.h"
#include "records/game_record.h"
#include "support/test_support.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Checks the text file that write_game_record and write_game_record_for produce from the global
// game: a header, an optional engine tag, numbered move pairs, a plain move list and a final block
// in the board file format. Some tests play real moves through enter, while others fill only the
// move text, because the record prints that text without regard to the position. The record is
// written before the side to move is switched, and write_game_record names the next player itself.
const std::string HEADER =
    "{\nXBaord/WinBoard standrad: (all file is compatible with XBoard/WinBoard)\n}\n\n";
const std::string LIST_HEADER =
    "{\nMy Quodrel standard: (you can type/paste it into textmode engine)\n\n";
const std::string FINAL_HEADER =
    "Now the final game set (you can paste it into new file and use loadgame to load it):\n\n";

class GameRecordTest : public EngineTest {
  protected:
    // Enters a move as the command interpreter does: text, make, record, then switch sides.
    static void enter(const char* text) {
        char word[8];
        std::snprintf(word, sizeof word, "%s", text);
        Move move{};
        ASSERT_EQ(text_to_move(word, move, game.move_text), 0);
        make_move(game.position, move, 0);
        write_game_record();
        game.position.side_to_move = game.position.side_to_move ? 0 : 1;
    }

    // Puts moves into the move text only (the record writes the text as it stands).
    static void set_move_text(const std::vector<std::string>& moves) {
        game.move_text.length = 0;
        for (const std::string& move : moves) {
            // A four-letter move leaves the fifth byte zero; a promotion letter fills it.
            char five[5] = {0, 0, 0, 0, 0};
            std::memcpy(five, move.data(), move.size());
            ASSERT_EQ(append_game_text(game.move_text, five), 0);
        }
    }

    static std::string record() { return read_text_file(GAME_RECORD_FILE); }

    // The movetext: what stands between the tag block and the move list's brace.
    static std::string movetext_of(const std::string& text) {
        // The search starts on the last line break of the header. Without a tag, the blank line
        // follows directly and the pair of breaks is found right there; with a tag, the pair found
        // is the one after the tag line.
        const std::size_t start = text.find("\n\n", HEADER.size() - 1) + 2;
        const std::size_t end   = text.find(LIST_HEADER);
        return text.substr(start, end - start);
    }
};

// With no moves the tag block and the movetext each shrink to a bare line break. The brace opened
// by the list header is closed only at the very end, so the move list and the final block lie
// inside it.
TEST_F(GameRecordTest, EmptyGameLayout) {
    write_game_record_for(WHITE);
    const std::string expected = HEADER + "\n" + "\n" + LIST_HEADER + "\n" + FINAL_HEADER +
                                 "r n b q k b n r \np p p p p p p p \n. . . . . . . . \n"
                                 ". . . . . . . . \n. . . . . . . . \n. . . . . . . . \n"
                                 "P P P P P P P P \nR N B Q K B N R \n\n"
                                 "White castle (right,left) = 1 1\n"
                                 "Black castle (right,left) = 1 1\n"
                                 "EnPassant (0=NULL) = 0\nPlayer = 0\n"
                                 "1 4 12000 3 0 1 0 0 0 0 30000 0 0 0\n"
                                 "\n}\n";
    EXPECT_EQ(record(), expected);
}

TEST_F(GameRecordTest, ThreeMovesWithTheEngineAsBlack) {
    game.settings.engine_colour = ENGINE_BLACK;
    enter("e2e4");
    // This double step would allow en passant, but the following knight move ends that chance, so
    // the final block shows 0.
    enter("e7e5");
    enter("g1f3");
    // White's move is padded to five characters and followed by a space, which gives two spaces
    // after "e2e4". The unanswered third move keeps that padding at the end of its line.
    const std::string expected = HEADER + "[Black \"Quodrel 1.20 by Velmorin\"]\n" + "\n" +
                                 "1. e2e4  e7e5\n" + "2. g1f3  \n" + "\n" + LIST_HEADER +
                                 "e2e4\ne7e5\ng1f3\n" + "\n" + FINAL_HEADER +
                                 "r n b q k b n r \np p p p . p p p \n. . . . . . . . \n"
                                 ". . . . p . . . \n. . . . P . . . \n. . . . . N . . \n"
                                 "P P P P . P P P \nR N B Q K B . R \n\n"
                                 "White castle (right,left) = 1 1\n"
                                 "Black castle (right,left) = 1 1\n"
                                 "EnPassant (0=NULL) = 0\nPlayer = 1\n"
                                 "32 4 12000 3 0 1 0 0 0 0 30000 0 0 0\n"
                                 "\n}\n";
    EXPECT_EQ(record(), expected);
}

TEST_F(GameRecordTest, TagLineFollowsTheEngineColour) {
    struct Case {
        int32_t colour;
        const char* tag;
    };
    const Case cases[] = {{ENGINE_WHITE, "[White \"Quodrel 1.20 by Velmorin\"]\n"},
                          {ENGINE_BLACK, "[Black \"Quodrel 1.20 by Velmorin\"]\n"},
                          {ENGINE_NONE, ""},
                          {ENGINE_UNCHOSEN, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        game.settings.engine_colour = c.colour;
        write_game_record_for(WHITE);
        // Three characters past the tag reach the break that ends the tag block, the break that
        // ends the empty movetext and the opening brace of the move list. An empty tag must
        // therefore leave no line of its own.
        EXPECT_EQ(record().substr(HEADER.size(), std::strlen(c.tag) + 3),
                  std::string(c.tag) + "\n\n{");
    }
}

TEST_F(GameRecordTest, MovetextColumnsAndPromotions) {
    struct Case {
        std::vector<std::string> moves;
        const char* movetext;
        const char* list;
    };
    // A promotion fills the column, so only one space follows it, as in "a7a8q c2c1b". Twenty
    // moves make ten pairs, which shows that the number 10 simply widens its line. A null list
    // means that the plain list is not checked for that case.
    const Case cases[] = {
        {{"a7a8q"}, "1. a7a8q \n\n", "a7a8q\n"},
        {{"e2e4", "a2a1n"}, "1. e2e4  a2a1n\n\n", "e2e4\na2a1n\n"},
        {{"b7b8r", "c2c1b", "d2d4"}, "1. b7b8r c2c1b\n2. d2d4  \n\n", "b7b8r\nc2c1b\nd2d4\n"},
        {std::vector<std::string>(20, "g1f3"),
         "1. g1f3  g1f3\n2. g1f3  g1f3\n3. g1f3  g1f3\n4. g1f3  g1f3\n5. g1f3  g1f3\n"
         "6. g1f3  g1f3\n7. g1f3  g1f3\n8. g1f3  g1f3\n9. g1f3  g1f3\n10. g1f3  g1f3\n\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movetext);
        set_move_text(c.moves);
        write_game_record_for(WHITE);
        const std::string text = record();
        EXPECT_EQ(movetext_of(text), c.movetext);
        if (c.list != nullptr) {
            // Anchoring the list between both headers proves that it holds these moves and nothing
            // else.
            EXPECT_NE(text.find(LIST_HEADER + c.list + "\n" + FINAL_HEADER), std::string::npos);
        }
    }
}

// After each of the four moves, cuts the final block out of the record, loads it as a saved game
// and compares it with the live position. The moves include double steps and a capture, so en
// passant and material change along the way.
TEST_F(GameRecordTest, FinalBlockLoadsBackWithTheSideToMoveNext) {
    game.settings.engine_colour = ENGINE_WHITE;
    game.settings.level_mode    = LEVEL_DEPTH;
    game.settings.depth_limit   = 6;
    for (const char* move : {"e2e4", "d7d5", "e4d5", "g8f6"}) {
        enter(move);
        SCOPED_TRACE(move);
        const Position expected =
            game.position;  // the side is now switched to the mover's opponent
        const EngineSettings settings = game.settings;
        const std::string text        = record();
        const std::size_t start       = text.find(FINAL_HEADER) + FINAL_HEADER.size();
        // Searched from the end, because the header at the top of the record also closes with a
        // brace on its own line.
        const std::size_t end         = text.rfind("\n}\n");
        write_text_file("final.txt", text.substr(start, end - start));

        // Wipes the engine colour and the depth of 6, so they have to come back from the settings
        // line in the block.
        game.settings   = startup_settings();
        std::FILE* file = std::fopen("final.txt", "r");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(set_position_from_board_file(file, true), SetupStatus::OK);
        std::fclose(file);
        EXPECT_EQ(std::memcmp(game.position.board, expected.board, 64), 0);
        EXPECT_EQ(game.position.side_to_move, expected.side_to_move);
        EXPECT_EQ(game.position.en_passant_file, expected.en_passant_file);
        EXPECT_EQ(game.position.white_material, expected.white_material);
        EXPECT_EQ(game.position.black_material, expected.black_material);
        EXPECT_EQ(std::memcmp(&game.settings, &settings, sizeof settings), 0);

        // Continue the game from the position as it was.
        game.position = expected;
    }
}

TEST_F(GameRecordTest, RecordWithoutAMoveNamesTheSideToMove) {
    // After an illegal move word nothing has been played: the side to move stays.
    game.position.side_to_move = BLACK;
    // This variant writes the side it is given, whereas write_game_record would name the opponent,
    // as it does after a move.
    write_game_record_for(game.position.side_to_move);
    EXPECT_NE(record().find("\nPlayer = 1\n"), std::string::npos);
    EXPECT_EQ(game.position.side_to_move, BLACK);
}

TEST_F(GameRecordTest, UnwritableRecordIsSkipped) {
    // A directory under the record's name makes opening it for writing fail, whatever rights the
    // test runs with.
    ASSERT_EQ(mkdir(GAME_RECORD_FILE, 0755), 0);
    set_move_text({"e2e4"});
    write_game_record();
    struct stat info {};
    ASSERT_EQ(stat(GAME_RECORD_FILE, &info), 0);
    // The write has to return quietly and leave the directory in place.
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

}  // namespace
