// The bounded readers of the command streams: words, numbers, file names, rest of line.
#include "game/input_reader.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// A stream holding `text`, positioned at its start.
std::FILE* stream_of(const std::string& text) {
    // tmpfile opens in binary update mode, so "\r\n", zeros and other bytes come back just as
    // written. The file is removed once closed, which is left to the caller.
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    // Besides going back to the start, this is the repositioning that C requires between writing
    // to an update stream and reading from it.
    std::rewind(stream);
    return stream;
}

// The limit handed to read_word leaves out the terminator, hence the extra byte in the buffer. A
// failed read becomes "<end>", so tests can compare words and the end of the stream in the same
// way.
std::string next_word(std::FILE* stream) {
    char buffer[COMMAND_WORD_CHARS + 1];
    if (read_word(stream, buffer, COMMAND_WORD_CHARS) != 0) {
        return "<end>";
    }
    return buffer;
}

std::string rest_of(std::FILE* stream) {
    std::string rest;
    // The character is kept as an int so that a byte of 0xFF is not mistaken for EOF. The stream
    // is used up afterwards, so this has to be the last check on it.
    for (int c = std::getc(stream); c != EOF; c = std::getc(stream)) {
        rest.push_back(static_cast<char>(c));
    }
    return rest;
}

TEST(ReadWord, SplitsOnAnyWhiteSpaceAndLeavesTheDelimiter) {
    // Tab, carriage return, line feed and vertical tab all separate words here, just as blanks do.
    std::FILE* stream = stream_of("  new\t\r\nsd  6\ve2e4");
    EXPECT_EQ(next_word(stream), "new");
    EXPECT_EQ(next_word(stream), "sd");
    // Like "%s", the blank after the word stays in the stream.
    EXPECT_EQ(std::getc(stream), ' ');
    EXPECT_EQ(next_word(stream), "6");
    EXPECT_EQ(next_word(stream), "e2e4");
    EXPECT_EQ(next_word(stream), "<end>");
    // Reading again at the end gives the same answer, so a caller may repeat the call.
    EXPECT_EQ(next_word(stream), "<end>");
    std::fclose(stream);
}

TEST(ReadWord, CutsALongWordAndDropsItsRest) {
    const std::string long_word(1000, 'x');
    std::FILE* stream = stream_of(long_word + " next");
    // The word fills the buffer up to its limit, the terminator comes next, and the one byte
    // beyond holds a marker that must survive.
    char buffer[ARGUMENT_WORD_CHARS + 2];
    buffer[ARGUMENT_WORD_CHARS + 1] = '#';
    ASSERT_EQ(read_word(stream, buffer, ARGUMENT_WORD_CHARS), 0);
    EXPECT_EQ(std::string(buffer), std::string(ARGUMENT_WORD_CHARS, 'x'));
    EXPECT_EQ(buffer[ARGUMENT_WORD_CHARS + 1], '#') << "written past the buffer";
    // The part that did not fit has been consumed; otherwise the next word would be the remaining
    // x's.
    EXPECT_EQ(next_word(stream), "next");
    std::fclose(stream);
}

TEST(ReadWord, EmptyAndBlankStreamsHaveNoWord) {
    for (const char* text : {"", "   \n\n\t "}) {
        SCOPED_TRACE(text);
        std::FILE* stream = stream_of(text);
        // The old content shows that a failed read still stores an empty string and does not leave
        // the buffer as it was.
        char buffer[8]    = "junk";
        EXPECT_EQ(read_word(stream, buffer, 7), -1);
        EXPECT_STREQ(buffer, "");
        std::fclose(stream);
    }
}

TEST(ReadWord, BinaryBytesStayInsideTheBuffer) {
    std::string garbage;
    for (int i = 0; i < 4000; ++i) {
        // As 131 is odd, any 256 steps in a row go through all byte values, zero and white space
        // included: 7, 138, 13 and so on.
        garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
    }
    std::FILE* stream = stream_of(garbage);
    char buffer[COMMAND_WORD_CHARS + 1];
    int words = 0;
    while (read_word(stream, buffer, COMMAND_WORD_CHARS) == 0) {
        ++words;
        // 4000 bytes cannot hold more than 4000 words, so a higher count means the reader no
        // longer advances; the assertion then ends what would be an endless loop.
        ASSERT_LE(words, 4000);
    }
    EXPECT_GT(words, 0);
    std::fclose(stream);
}

struct NumberCase {
    const char* text;
    // 0 when a number was read, -1 when there was none.
    int result;
    int32_t value;     // expected value when read, else the value left untouched (-99)
    char sign_read;    // sign consumed by a failed read
    const char* rest;  // what the stream still holds afterwards
};

// A number out of range becomes the nearest limit, so 2147483648 reads as 2147483647, and its
// digits are all consumed. When no digit follows a sign, the sign is already gone from the stream
// and is reported through sign_read: " -x" gives '-' and leaves "x".
TEST(ReadNumber, ReadsLikePercentDAndClampsWithoutOverflow) {
    // clang-format off
    const NumberCase cases[] = {
        {"42",                      0, 42,        0,   ""},
        {"  \n -7 x",               0, -7,        0,   " x"},
        {"+3",                      0, 3,         0,   ""},
        {"12abc",                   0, 12,        0,   "abc"},
        {"2147483647",              0, INT32_MAX, 0,   ""},
        {"2147483648",              0, INT32_MAX, 0,   ""},
        {"99999999999999999999999", 0, INT32_MAX, 0,   ""},
        {"-2147483648",             0, INT32_MIN, 0,   ""},
        {"-99999999999999999999 1", 0, INT32_MIN, 0,   " 1"},
        {"x 5",                     -1, -99,      0,   "x 5"},
        {" -x",                     -1, -99,      '-', "x"},
        {"+ 5",                     -1, -99,      '+', " 5"},
        {"",                        -1, -99,      0,   ""},
        {"   ",                     -1, -99,      0,   ""},
    };
    // clang-format on
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::FILE* stream = stream_of(c.text);
        int32_t value     = -99;
        // Neither 'z' nor -99 is a result of any case, so a failed read must be seen to write
        // sign_read, even if with 0, and to leave value alone.
        char sign_read    = 'z';
        EXPECT_EQ(read_number(stream, value, sign_read), c.result);
        EXPECT_EQ(value, c.value);
        if (c.result != 0) {
            EXPECT_EQ(sign_read, c.sign_read);
        }
        EXPECT_EQ(rest_of(stream), c.rest);
        std::fclose(stream);
    }
}

struct NameCase {
    const char* text;
    const char* name;
    const char* rest;
};

// An unquoted name ends at white space, which stays in the stream; a quoted one may contain it,
// line ends too. With three quotes the inner one belongs to the name: "a"b c"d gives a"b c and
// leaves d. A quote that is never closed takes everything up to the end of the stream.
TEST(ReadFileNameArgument, TakesQuotedNamesWithWhiteSpace) {
    // clang-format off
    const NameCase cases[] = {
        {"board.txt next",              "board.txt",        " next"},
        {"\"board.txt\" next",          "board.txt",        " next"},
        {"\"my board.txt\" next",       "my board.txt",     " next"},
        {"  \"two\nlines\"next",        "two\nlines",       "next"},
        {"\" lead\" x",                 " lead",            " x"},
        {"\"\" x",                      "",                 " x"},
        {"\"a\"b c\"d",                 "a\"b c",           "d"},
        {"\"never closed",              "never closed",     ""},
        {"\"",                          "",                 ""},
    };
    // clang-format on
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::FILE* stream = stream_of(c.text);
        char name[FILE_NAME_CHARS + 1];
        // Even the empty name "" counts as read and returns 0; -1 is for a stream with no argument
        // at all.
        EXPECT_EQ(read_file_name_argument(stream, name, FILE_NAME_CHARS), 0);
        EXPECT_EQ(std::string(name), c.name);
        EXPECT_EQ(rest_of(stream), c.rest);
        std::fclose(stream);
    }
}

TEST(ReadFileNameArgument, CutsLongNamesAndKeepsTheStreamInStep) {
    const std::string long_part(600, 'n');
    // The three forms are cut in different places: inside the quotes, inside the quotes with a
    // blank in the dropped part, and in a bare word.
    for (const std::string& text :
         {"\"" + long_part + "\" next", "\"" + long_part + " more\" next", long_part + " next"}) {
        std::FILE* stream = stream_of(text);
        char name[FILE_NAME_CHARS + 2];
        name[FILE_NAME_CHARS + 1] = '#';
        EXPECT_EQ(read_file_name_argument(stream, name, FILE_NAME_CHARS), 0);
        EXPECT_EQ(std::string(name), std::string(FILE_NAME_CHARS, 'n'));
        EXPECT_EQ(name[FILE_NAME_CHARS + 1], '#') << "written past the buffer";
        // The dropped characters and the closing quote must be consumed as well, or the tail of
        // the name would be taken for the next command.
        EXPECT_EQ(next_word(stream), "next");
        std::fclose(stream);
    }
}

TEST(ReadFileNameArgument, EndOfStreamGivesNoName) {
    std::FILE* stream = stream_of("  ");
    char name[FILE_NAME_CHARS + 1];
    EXPECT_EQ(read_file_name_argument(stream, name, FILE_NAME_CHARS), -1);
    std::fclose(stream);
}

// The line end goes too, so the next read begins on the following line. On a last line without
// one, the skipping stops at the end of the stream.
TEST(SkipRestOfLine, DropsUpToAndIncludingTheLineEnd) {
    std::FILE* stream = stream_of(" setboard x y\nnew");
    skip_rest_of_line(stream);
    EXPECT_EQ(rest_of(stream), "new");
    std::fclose(stream);

    std::FILE* unended = stream_of("setboard without end");
    skip_rest_of_line(unended);
    EXPECT_EQ(rest_of(unended), "");
    std::fclose(unended);
}

}  // namespace
