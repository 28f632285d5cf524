// Board files and the settings line: exact text, round trips, and damaged files.
#include "engine/process_state.h"
#include "game/setup.h"
#include "records/board_files.h"
#include "support/test_support.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Checks the text form of a position and of the settings by writing it to temporary streams,
// reading it back and comparing it with what was there before. The tests work at two levels: the
// bare readers, which accept odd values and fall back to the new-game position, and
// set_position_from_board_file, which also checks the result and may refuse it. All of them act on
// the one global game, so most loads are preceded by a scramble or reset that keeps leftovers from
// passing as loaded values.
const char* const START_BOARD_FILE = "r n b q k b n r \n"
                                     "p p p p p p p p \n"
                                     ". . . . . . . . \n"
                                     ". . . . . . . . \n"
                                     ". . . . . . . . \n"
                                     ". . . . . . . . \n"
                                     "P P P P P P P P \n"
                                     "R N B Q K B N R \n"
                                     "\n"
                                     "White castle (right,left) = 1 1\n"
                                     "Black castle (right,left) = 1 1\n"
                                     "EnPassant (0=NULL) = 0\n"
                                     "Player = 0\n";

class BoardFilesTest : public EngineTest {
  protected:
    // A stream holding `text`, positioned at its start; closed by the caller.
    static std::FILE* stream_of(const std::string& text) {
        // A temporary file is deleted when it is closed, so the tests leave nothing behind.
        std::FILE* stream = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), stream);
        std::rewind(stream);
        return stream;
    }

    // These two wrappers bind the writers to the global game and give them the one signature that
    // written_by accepts.
    static void write_board(std::FILE* file) { write_board_file(file, game.position); }
    static void write_settings(std::FILE* file) { write_settings_line(file, game.settings); }

    // Runs the writer on a temporary stream, rewinds it and collects every byte up to the end. The
    // character is held in an int so that EOF stays distinct from a byte of value 255.
    static std::string written_by(void (*writer)(std::FILE*)) {
        std::FILE* stream = std::tmpfile();
        writer(stream);
        std::rewind(stream);
        std::string text;
        for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
            text.push_back(static_cast<char>(c));
        }
        std::fclose(stream);
        return text;
    }

    // The full loading path, with the set-up checks that read_raw skips. The flag is false because
    // these tests look only at the position; the tests that expect settings back from the same
    // stream pass true.
    static void load(const std::string& text) {
        std::FILE* stream = stream_of(text);
        set_position_from_board_file(stream, false);
        std::fclose(stream);
    }

    // The reader alone, into the game position: no set-up checks, no history.
    static void read_raw(const std::string& text) {
        std::FILE* stream = stream_of(text);
        read_board_file(stream, game.position);
        std::fclose(stream);
    }

    static void load_settings(const std::string& text) {
        std::FILE* stream = stream_of(text);
        read_settings_line(stream, game.settings);
        std::fclose(stream);
    }

    // Messes the game position up, so that a load has to set every field it claims to.
    static void scramble_game() {
        // Bare kings with Black to move and no castling rights differ from the start position in
        // nearly every compared field. The fields set below do the same for en passant, the
        // fifty-move counter and the book flag.
        ASSERT_TRUE(position_from_fen(game.position, "8/8/8/3k4/8/8/8/4K3 b - - 0 1"));
        game.position.en_passant_file    = 3;
        game.position.fifty_move_counter = 40;
        book_state.out_of_book           = 0;
    }

    // Compares what the file states (squares, side, castling, en passant) and what the reader must
    // derive from the squares (king places, material, pawn counts). The fifty-move counter and the
    // history are left out because the file does not carry them.
    static void expect_same_position(const Position& expected) {
        EXPECT_EQ(std::memcmp(game.position.board, expected.board, 64), 0);
        EXPECT_EQ(game.position.side_to_move, expected.side_to_move);
        EXPECT_EQ(game.position.white_castle_right, expected.white_castle_right);
        EXPECT_EQ(game.position.white_castle_left, expected.white_castle_left);
        EXPECT_EQ(game.position.black_castle_right, expected.black_castle_right);
        EXPECT_EQ(game.position.black_castle_left, expected.black_castle_left);
        EXPECT_EQ(game.position.en_passant_file, expected.en_passant_file);
        EXPECT_EQ(game.position.white_king_file, expected.white_king_file);
        EXPECT_EQ(game.position.white_king_rank, expected.white_king_rank);
        EXPECT_EQ(game.position.black_king_file, expected.black_king_file);
        EXPECT_EQ(game.position.black_king_rank, expected.black_king_rank);
        EXPECT_EQ(game.position.white_material, expected.white_material);
        EXPECT_EQ(game.position.black_material, expected.black_material);
        EXPECT_EQ(game.position.white_pawns, expected.white_pawns);
        EXPECT_EQ(game.position.black_pawns, expected.black_pawns);
    }
};

TEST_F(BoardFilesTest, InitialPositionWritesAndLoadsBack) {
    EXPECT_EQ(written_by(write_board), START_BOARD_FILE);
    const Position start = game.position;
    scramble_game();
    load(START_BOARD_FILE);
    expect_same_position(start);
    // The next four values are not in the file; loading sets them itself. The counter was
    // scrambled to 40 and the book flag to 0, so neither can be a leftover.
    EXPECT_EQ(book_state.out_of_book, 1);
    EXPECT_EQ(game.position.fifty_move_counter, 0);
    EXPECT_EQ(game.position.history_count, 1);
    EXPECT_EQ(game.position.game_over, 0);
}

TEST_F(BoardFilesTest, PositionsRoundTrip) {
    struct Case {
        const char* fen;
        const char* labelled;  // the four labelled lines expected
    };
    // En passant is written as the file index plus one, since 0 means none: the e-file, index 4,
    // becomes 5, and the a-file, index 0, becomes 1. Castling pairs put the right side first, so
    // "Kq" gives 1 0 for White and 0 1 for Black.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "White castle (right,left) = 1 1\nBlack castle (right,left) = 1 1\n"
         "EnPassant (0=NULL) = 5\nPlayer = 1\n"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1",
         "White castle (right,left) = 1 0\nBlack castle (right,left) = 0 1\n"
         "EnPassant (0=NULL) = 0\nPlayer = 0\n"},
        {"8/2P5/8/k7/7p/8/6K1/3q4 w - - 0 1",
         "White castle (right,left) = 0 0\nBlack castle (right,left) = 0 0\n"
         "EnPassant (0=NULL) = 0\nPlayer = 0\n"},
        {"4k3/8/8/pP6/8/8/8/4K3 w - a6 0 1",
         "White castle (right,left) = 0 0\nBlack castle (right,left) = 0 0\n"
         "EnPassant (0=NULL) = 1\nPlayer = 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(position_from_fen(game.position, c.fen));
        const Position saved   = game.position;
        const std::string text = written_by(write_board);
        // The four labelled lines come to 98 characters, so a text longer than 144 keeps the
        // subtraction in the next line from going below zero.
        ASSERT_GT(text.size(), 16u * 9);
        EXPECT_EQ(text.substr(text.size() - std::strlen(c.labelled)), c.labelled);
        scramble_game();
        load(text);
        expect_same_position(saved);
        EXPECT_EQ(book_state.out_of_book, 1);
    }
}

TEST_F(BoardFilesTest, ReaderLooksOnlyAtTheFirstCharacterOfEachWord) {
    // "x" leaves a8 as the new game has it, a black rook, which is counted like every piece
    // on the board; "Pawn" is a white pawn.
    const std::string board = START_BOARD_FILE;
    // Rank 8 is row 0, so rank 4 is row 4, and file e is the fifth letter, 8 characters in: 17 * 4
    // + 8 = 76.
    const std::size_t e4    = 17 * 4 + 8;  // row of rank 4 (16 characters and a break), file e
    // Leaves out the first letter, the rook on a8, and stops just before e4. With "x" put in
    // front, the words still line up with their squares.
    std::string text        = board.substr(1, e4 - 1);
    text.insert(text.begin(), 'x');
    text += "Pawn";
    text += board.substr(e4 + 1);
    load(text);
    EXPECT_EQ(game.position.board[56], BLACK_ROOK);
    EXPECT_EQ(game.position.board[28], WHITE_PAWN);
    // Black keeps its full 39: eight pawns, two rooks at 5, four minor pieces at 3 and a queen at
    // 9. White has the same plus the extra pawn on e4, which makes 40.
    EXPECT_EQ(game.position.black_material, 39);
    EXPECT_EQ(game.position.white_material, 40);
    EXPECT_EQ(game.position.white_pawns, 9);
}

TEST_F(BoardFilesTest, MaterialIsCountedFromTheLettersRead) {
    load("k . . . . . . . \n. . . . . . . . \n. . . . . . . . \n. . . . . . . . \n"
         ". . . . . . . . \n. . . . . . . . \n. p P . . . . . \nR . . . K . n . \n\n"
         "White castle (right,left) = 0 1\nBlack castle (right,left) = 0 0\n"
         "EnPassant (0=NULL) = 0\nPlayer = 1\n");
    // White has a rook and a pawn, 5 + 1 = 6; Black has a knight and a pawn, 3 + 1 = 4. Kings add
    // nothing.
    EXPECT_EQ(game.position.white_material, 6);
    EXPECT_EQ(game.position.black_material, 4);
    EXPECT_EQ(game.position.white_pawns, 1);
    EXPECT_EQ(game.position.black_pawns, 1);
    // Files and ranks count from 0, so the king on e1 is at 4, 0 and the one on a8 at 0, 7.
    EXPECT_EQ(game.position.white_king_file, 4);
    EXPECT_EQ(game.position.white_king_rank, 0);
    EXPECT_EQ(game.position.black_king_file, 0);
    EXPECT_EQ(game.position.black_king_rank, 7);
    EXPECT_EQ(game.position.white_castle_right, 0);
    EXPECT_EQ(game.position.white_castle_left, 1);
    EXPECT_EQ(game.position.side_to_move, BLACK);
}

TEST_F(BoardFilesTest, LabelledValuesKeepTheirLowestByte) {
    struct Case {
        const char* labelled;
        int8_t en_passant_file;
        uint8_t side;
        uint8_t white_right;
    };
    // Follow en passant through the cases: 9 is stored as 8; 300 keeps 300 - 256 = 44 and is
    // stored as 43; the huge negative number is first clamped to the smallest 32-bit value, whose
    // lowest byte is 0, and is stored as -1. For the side, 256 leaves 0, which is White, while 2
    // and -1 leave a nonzero byte, which is Black. The missing space around "=" in the last case
    // makes no difference.
    const Case cases[] = {
        {"White castle (right,left) = 1 1\nBlack castle (right,left) = 1 1\n"
         "EnPassant (0=NULL) = 9\nPlayer = 256\n",
         8, WHITE, 1},
        {"White castle (right,left) = 257 1\nBlack castle (right,left) = 1 1\n"
         "EnPassant (0=NULL) = 300\nPlayer = 2\n",
         43, BLACK, 1},
        {"White castle (right,left)=0 1\nBlack castle (right,left) = 1 1\n"
         "EnPassant (0=NULL) = -99999999999\nPlayer = -1\n",
         -1, BLACK, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labelled);
        std::string text = START_BOARD_FILE;
        text.replace(text.find("White castle"), std::string::npos, c.labelled);
        // The bare reader is used because the set-up checks drop en passant files that the board
        // does not bear out, which would hide the values under test.
        read_raw(text);
        EXPECT_EQ(game.position.en_passant_file, c.en_passant_file);
        EXPECT_EQ(game.position.side_to_move, c.side);
        EXPECT_EQ(game.position.white_castle_right, c.white_right);
    }
}

// The reader starts from the new-game values and replaces them as it goes, stopping at the first
// thing that does not match. What was read before that point stays, and what follows is ignored
// even if it is well formed.
TEST_F(BoardFilesTest, ShortOrMismatchingFilesKeepTheNewGameValues) {
    const Position start = game.position;
    struct Case {
        std::string text;
        int8_t en_passant_file;
        uint8_t white_right, black_right, side;
    };
    const std::string whole = START_BOARD_FILE;
    const std::string board = whole.substr(0, whole.find("White castle"));
    // The misspelt "castel" line ends the reading, so White's 0 counts but the en passant and
    // player lines below it do not. A castling line with only one of its two numbers changes
    // neither. In the last case en passant 3 is stored as 2, and the player line without a number
    // leaves White to move.
    const Case cases[]      = {
             {"", -1, 1, 1, 0},
             {"r n b\n", -1, 1, 1, 0},
             {board, -1, 1, 1, 0},
             {board + "White castle (right,left) = 0 0\nBlack castel (right,left) = 0 0\n"
                           "EnPassant (0=NULL) = 3\nPlayer = 1\n",
              -1, 0, 1, 0},
             {board + "White castle (right,left) = 0\n", -1, 1, 1, 0},
             {board + "White castle (right,left) = 0 0\nBlack castle (right,left) = 0 0\n"
                           "EnPassant (0=NULL) = 3\nPlayer =",
              2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Leaves Black to move and en passant file 3 in place, so the expected 0 and -1 must come
        // from the reader's own reset.
        scramble_game();
        read_raw(c.text);
        EXPECT_EQ(std::memcmp(game.position.board, start.board, 64), 0);
        EXPECT_TRUE(position_is_consistent(game.position));
        EXPECT_EQ(game.position.en_passant_file, c.en_passant_file);
        EXPECT_EQ(game.position.white_castle_right, c.white_right);
        EXPECT_EQ(game.position.black_castle_right, c.black_right);
        EXPECT_EQ(game.position.side_to_move, c.side);
    }
}

TEST_F(BoardFilesTest, BinaryGarbageNeverBreaksTheReaders) {
    // The fixed seed produces the same bytes on each run, so a failing round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 50; ++round) {
        std::string bytes(static_cast<std::size_t>(random() % 3000), '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random() % 256);
        }
        if (round % 5 == 0) {
            bytes = START_BOARD_FILE + bytes;  // a good board followed by noise
        }
        read_raw(bytes);
        EXPECT_TRUE(position_is_consistent(game.position));
        // Nothing is checked about the resulting settings; the reader only has to get through the
        // noise and return.
        load_settings(bytes);
        // Through the session the noise is either refused, leaving the game as it was, or
        // set up as a position that passes the checks.
        new_game();
        const Position before = game.position;
        load(bytes);
        // The check runs on a copy, so any tidying it does cannot touch the game position being
        // tested.
        Position checked = game.position;
        EXPECT_TRUE(std::memcmp(game.position.board, before.board, 64) == 0 ||
                    tidy_and_check_setup(checked) == SetupStatus::OK);
        EXPECT_TRUE(position_is_consistent(game.position));
    }
    // One word far longer than any buffer.
    read_raw(std::string(100000, 'P'));
    // The whole run of letters is a single word and fills a single square, a8. The other squares
    // keep their new-game pieces, so White's 39 grows by one pawn to 40.
    EXPECT_EQ(game.position.board[56], WHITE_PAWN);
    EXPECT_EQ(game.position.white_material, 40);
    // Two empty ranks take the black king off the board; what is left is still counted.
    read_raw(". . . . . . . .\n. . . . . . . .\n");
    EXPECT_TRUE(position_is_consistent(game.position));
    EXPECT_EQ(game.position.black_material, 0);
    EXPECT_EQ(game.position.white_material, 39);
}

// Castling and en passant fields that the board does not bear out are dropped; a board that
// cannot arise in play is refused and the game stays as it was.
TEST_F(BoardFilesTest, LoadedFieldsAreCheckedAgainstTheBoard) {
    const std::string labelled =
        "White castle (right,left) = 1 1\nBlack castle (right,left) = 1 1\n"
        "EnPassant (0=NULL) = 4\nPlayer = 0\n";
    // Kings and rooks moved off their squares, and no black pawn on d5.
    ASSERT_TRUE(position_from_fen(game.position, "1r2k2r/8/8/8/8/8/8/R4K1R w - - 0 1"));
    // Takes the board part from the writer and swaps its labelled lines for ones claiming all four
    // castling rights and en passant on the d-file (4 is index 3).
    std::string text = written_by(write_board);
    text.replace(text.find("White castle"), std::string::npos, labelled);
    load(text);
    // The sum is 0 only if both rights are gone: White's king stands on f1, so the rooks on a1 and
    // h1 do not help.
    EXPECT_EQ(game.position.white_castle_right + game.position.white_castle_left, 0);
    EXPECT_EQ(game.position.black_castle_right, 1);  // e8 and h8 are in place
    // The rook is on b8 and not on a8, so this right goes while the other one stays.
    EXPECT_EQ(game.position.black_castle_left, 0);
    EXPECT_EQ(game.position.en_passant_file, -1);

    // Without a white king: refused, the game untouched.
    ASSERT_TRUE(position_from_fen(game.position, "4k3/8/8/8/8/8/8/8 w - - 0 1"));
    text = written_by(write_board);
    new_game();
    // Plays one move first, so that the game has move text and an undo entry that a refused load
    // could wrongly clear.
    ASSERT_EQ(run_commands("xboard force e2e4"), "");
    const Position before = game.position;
    std::FILE* stream     = stream_of(text);
    EXPECT_EQ(set_position_from_board_file(stream, true), SetupStatus::KING_COUNT);
    std::fclose(stream);
    EXPECT_EQ(std::memcmp(game.position.board, before.board, 64), 0);
    // One move takes five characters of move text and one undo step; both must survive the
    // refusal.
    EXPECT_EQ(game.move_text.length, 5);
    EXPECT_EQ(game.undo.head, 1);
}

TEST_F(BoardFilesTest, SettingsLineRoundTrip) {
    EXPECT_EQ(written_by(write_settings), "1 4 12000 3 0 1 0 0 0 0 30000 0 0 0\n");

    EngineSettings& s = game.settings;
    // The line orders the fields differently from the struct: the struct's second member, 3, comes
    // sixth on the line. Nearly all values differ, with only 1 occurring twice, so a field written
    // in the wrong place shows up in the text.
    s                 = EngineSettings{32, 3, 6, 5000, 12000, 300, 2, 40, 1, 17, 4567, 0, 1, 9};
    const EngineSettings saved = s;
    const std::string line     = written_by(write_settings);
    EXPECT_EQ(line, "32 6 5000 0 4567 3 17 9 1 300 12000 2 40 1\n");
    // Back to the start-up values, so that the comparison below can succeed only if the line
    // restores every field.
    s = startup_settings();
    load_settings(line);
    EXPECT_EQ(std::memcmp(&s, &saved, sizeof s), 0);
}

TEST_F(BoardFilesTest, CutShortSettingsLineKeepsTheRest) {
    const EngineSettings start = game.settings;
    // Reading stops where the text ends: three numbers set the first three fields on the line, and
    // the rest keep their values.
    load_settings("16 6 500");
    EXPECT_EQ(game.settings.engine_colour, 16);
    EXPECT_EQ(game.settings.depth_limit, 6);
    EXPECT_EQ(game.settings.node_limit, 500);
    EXPECT_EQ(game.settings.emotion, start.emotion);
    EXPECT_EQ(game.settings.use_book, start.use_book);

    game.settings = start;
    // The word "x" ends the reading for good. The 7s after it are not moved up into the fields
    // that follow.
    load_settings("32 x 7 7 7");
    EXPECT_EQ(game.settings.engine_colour, 32);
    EXPECT_EQ(game.settings.depth_limit, start.depth_limit);
    EXPECT_EQ(game.settings.node_limit, start.node_limit);

    game.settings = start;
    // Numbers too large for 32 bits are clamped to the nearest limit, not wrapped, and a leading
    // plus sign is accepted.
    load_settings("99999999999999 -99999999999999 +5");
    EXPECT_EQ(game.settings.engine_colour, INT32_MAX);
    EXPECT_EQ(game.settings.depth_limit, INT32_MIN);
    EXPECT_EQ(game.settings.node_limit, 5);
}

TEST_F(BoardFilesTest, SavedGameLoadsBoardAndSettings) {
    ASSERT_TRUE(position_from_fen(game.position, "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1"));
    const Position saved          = game.position;
    game.settings.level_mode      = LEVEL_DEPTH;
    game.settings.depth_limit     = 7;
    game.settings.use_book        = 1;
    const EngineSettings settings = game.settings;
    // The layout of a saved game: the board file, a blank line, then the settings line, all read
    // in one pass from the same stream.
    const std::string text        = written_by(write_board) + "\n" + written_by(write_settings);

    scramble_game();
    // The start-up depth limit is 4, so the 7 set above can only come back from the file.
    game.settings     = startup_settings();
    std::FILE* stream = stream_of(text);
    EXPECT_EQ(set_position_from_board_file(stream, true), SetupStatus::OK);
    std::fclose(stream);
    expect_same_position(saved);
    EXPECT_EQ(std::memcmp(&game.settings, &settings, sizeof settings), 0);
}

}  // namespace
