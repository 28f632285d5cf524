// Bounded readers for the command streams.
#include "game/input_reader.h"

#include <cctype>

namespace {

bool is_space(int c) {
    return c != EOF && std::isspace(c) != 0;
}

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// The first character that is not white space, or EOF.
int skip_space(std::FILE* stream) {
    int c = std::getc(stream);
    while (is_space(c)) {
        c = std::getc(stream);
    }
    return c;
}

// Puts back the character that ended an item, as "%s" and "%d" do.
void put_back(std::FILE* stream, int c) {
    if (c != EOF) {
        std::ungetc(c, stream);
    }
}

// Stores characters from `c` on up to the next white space; keeps at most `capacity` of
// them in `buffer` after the `length` already there. Returns the character that ended the
// word (white space or EOF) and updates `length`; `count` receives how many characters the
// word had, stored or not, and `last` its last character.
int collect_word(std::FILE* stream, int c, char* buffer, int capacity, int& length, int& count,
                 int& last) {
    count = 0;
    last  = EOF;
    while (c != EOF && !is_space(c)) {
        if (length < capacity) {
            buffer[length++] = static_cast<char>(c);
        }
        ++count;
        last = c;
        c    = std::getc(stream);
    }
    return c;
}

}  // namespace

int read_word(std::FILE* stream, char* buffer, int capacity) {
    int length    = 0;
    int count     = 0;
    int last      = EOF;
    const int end = collect_word(stream, skip_space(stream), buffer, capacity, length, count, last);
    buffer[length] = '\0';
    put_back(stream, end);
    return count > 0 ? 0 : -1;
}

int read_number(std::FILE* stream, int32_t& value) {
    char sign_read = 0;
    return read_number(stream, value, sign_read);
}

int read_number(std::FILE* stream, int32_t& value, char& sign_read) {
    sign_read = 0;
    int c     = skip_space(stream);
    char sign = 0;
    if (c == '+' || c == '-') {
        sign = static_cast<char>(c);
        c    = std::getc(stream);
    }
    if (!is_digit(c)) {
        put_back(stream, c);
        sign_read = sign;
        return -1;
    }
    // Digits beyond the range are consumed but no longer change the magnitude, which
    // already exceeds what the clamp lets through.
    constexpr int64_t CLAMP_LIMIT = int64_t{1} << 32;
    int64_t magnitude             = 0;
    while (is_digit(c)) {
        if (magnitude < CLAMP_LIMIT) {
            magnitude = magnitude * 10 + (c - '0');
        }
        c = std::getc(stream);
    }
    put_back(stream, c);
    const int64_t signed_value = sign == '-' ? -magnitude : magnitude;
    if (signed_value > INT32_MAX) {
        value = INT32_MAX;
    } else if (signed_value < INT32_MIN) {
        value = INT32_MIN;
    } else {
        value = static_cast<int32_t>(signed_value);
    }
    return 0;
}

int read_file_name_argument(std::FILE* stream, char* buffer, int capacity) {
    int c = skip_space(stream);
    if (c != '"') {
        put_back(stream, c);
        return read_word(stream, buffer, capacity);
    }
    // A quoted name: first the rest of the word after the quote.
    int length = 0;
    int count  = 0;
    int last   = EOF;
    c          = collect_word(stream, std::getc(stream), buffer, capacity, length, count, last);
    if (count > 0 && last == '"') {
        // The word closes its own quote; the quote was stored unless the name was cut.
        if (length == count) {
            --length;
        }
        buffer[length] = '\0';
        put_back(stream, c);
        return 0;
    }
    // The name goes on, white space included, up to the closing quote.
    while (c != EOF && c != '"') {
        if (length < capacity) {
            buffer[length++] = static_cast<char>(c);
        }
        c = std::getc(stream);
    }
    buffer[length] = '\0';
    return 0;
}

void skip_rest_of_line(std::FILE* stream) {
    int c = std::getc(stream);
    while (c != EOF && c != '\n') {
        c = std::getc(stream);
    }
}
