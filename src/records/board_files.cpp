// Board and game files: the position as eight rows of piece letters and four labelled
// lines, and the settings line of fourteen numbers. The readers accept damaged files: a
// value that cannot be read keeps what it had, and nothing is read past the file.
#include "records/board_files.h"

#include "records/board_display.h"

#include <cctype>
#include <cstdint>

namespace {

// Reads past white space; returns the next character without taking it, or EOF.
int peek_after_space(std::FILE* file) {
    int c = std::fgetc(file);
    while (c != EOF && std::isspace(c)) {
        c = std::fgetc(file);
    }
    if (c != EOF) {
        std::ungetc(c, file);
    }
    return c;
}

// Reads the next whitespace-separated word and returns its first character, or EOF when
// the file has no further word. The rest of the word is passed over, however long it is.
int read_word_initial(std::FILE* file) {
    if (peek_after_space(file) == EOF) {
        return EOF;
    }
    const int initial = std::fgetc(file);
    int c             = std::fgetc(file);
    while (c != EOF && !std::isspace(c)) {
        c = std::fgetc(file);
    }
    if (c != EOF) {
        std::ungetc(c, file);
    }
    return initial;
}

// Reads a signed decimal number after optional white space, as "%d" would, saturating at
// the 32-bit limits instead of overflowing. Returns false, having taken at most the sign,
// when no digit follows.
bool read_number(std::FILE* file, int32_t& value) {
    if (peek_after_space(file) == EOF) {
        return false;
    }
    int c         = std::fgetc(file);
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c        = std::fgetc(file);
    }
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF) {
            std::ungetc(c, file);
        }
        return false;
    }
    int64_t magnitude = 0;
    while (c != EOF && std::isdigit(c)) {
        if (magnitude <= INT32_MAX) {
            magnitude = magnitude * 10 + (c - '0');
        }
        c = std::fgetc(file);
    }
    if (c != EOF) {
        std::ungetc(c, file);
    }
    int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value > INT32_MAX) {
        signed_value = INT32_MAX;
    }
    if (signed_value < INT32_MIN) {
        signed_value = INT32_MIN;
    }
    value = static_cast<int32_t>(signed_value);
    return true;
}

// Matches a label as a "%d" format's literal text is matched: a blank in the label passes
// over any white space (or none), every other character must come next in the file.
// Returns false at the first character that differs, leaving that character unread.
bool match_label(std::FILE* file, const char* label) {
    for (const char* p = label; *p != '\0'; ++p) {
        if (*p == ' ') {
            peek_after_space(file);
            continue;
        }
        const int c = std::fgetc(file);
        if (c != static_cast<unsigned char>(*p)) {
            if (c != EOF) {
                std::ungetc(c, file);
            }
            return false;
        }
    }
    return true;
}

// Reads "label n" or "label n n" into `values`; true when the label and every number were read.
bool read_labelled(std::FILE* file, const char* label, int32_t* values, int count) {
    peek_after_space(file);
    if (!match_label(file, label)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!read_number(file, values[i])) {
            return false;
        }
    }
    return true;
}

// The lowest 8 bits of a value read for a byte field.
uint8_t low_byte(int64_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

// A square's letter: a piece, or '.' for an empty square; any other letter leaves the square
// as it was.
void place_letter(Position& pos, int file, int rank, int letter) {
    if (letter == '.') {
        pos.board[square_index(file, rank)] = EMPTY;
        return;
    }
    const int code = piece_code_of_letter(static_cast<char>(letter));
    if (code >= 0) {
        place_piece(pos, square_index(file, rank), static_cast<uint8_t>(code));
    }
}

// The 64 squares, rank 8 first. Stops at the end of the file; squares not read keep what
// the new game put there.
void read_squares(std::FILE* file, Position& pos) {
    for (int rank = 7; rank >= 0; --rank) {
        for (int f = 0; f < 8; ++f) {
            const int initial = read_word_initial(file);
            if (initial == EOF) {
                return;
            }
            place_letter(pos, f, rank, initial);
        }
    }
}

// The four labelled lines, in order; reading stops at the first line that does not match.
void read_labelled_lines(std::FILE* file, Position& pos) {
    int32_t castle[2];
    if (!read_labelled(file, "White castle (right,left) =", castle, 2)) {
        return;
    }
    pos.white_castle_right = low_byte(castle[0]);
    pos.white_castle_left  = low_byte(castle[1]);
    if (!read_labelled(file, "Black castle (right,left) =", castle, 2)) {
        return;
    }
    pos.black_castle_right = low_byte(castle[0]);
    pos.black_castle_left  = low_byte(castle[1]);
    int32_t value          = 0;
    if (!read_labelled(file, "EnPassant (0=NULL) =", &value, 1)) {
        return;
    }
    pos.en_passant_file = static_cast<int8_t>(low_byte(static_cast<int64_t>(value) - 1));
    if (!read_labelled(file, "Player =", &value, 1)) {
        return;
    }
    pos.side_to_move = low_byte(value) != 0 ? 1 : 0;
}

}  // namespace

void write_board_file(std::FILE* file, const Position& pos) {
    for (int rank = 7; rank >= 0; --rank) {
        for (int f = 0; f < 8; ++f) {
            std::fputs(piece_text(pos.board[square_index(f, rank)]), file);
        }
        std::fputs("\n", file);
    }
    std::fputs("\n", file);
    std::fprintf(file, "White castle (right,left) = %d %d\n", pos.white_castle_right,
                 pos.white_castle_left);
    std::fprintf(file, "Black castle (right,left) = %d %d\n", pos.black_castle_right,
                 pos.black_castle_left);
    std::fprintf(file, "EnPassant (0=NULL) = %d\n", pos.en_passant_file + 1);
    std::fprintf(file, "Player = %d\n", pos.side_to_move);
}

void write_settings_line(std::FILE* file, const EngineSettings& s) {
    std::fprintf(file, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d\n", s.engine_colour,
                 s.depth_limit, s.node_limit, s.emotion, s.time_used, s.level_mode, s.engine_moves,
                 s.last_depth, s.quiescence, s.increment, s.base_time, s.control_period,
                 s.moves_per_control, s.use_book);
}

void read_board_file(std::FILE* file, Position& pos) {
    set_initial_position(pos);
    pos.white_material = 0;
    pos.black_material = 0;
    pos.white_pawns    = 0;
    pos.black_pawns    = 0;
    read_squares(file, pos);
    // A short file, or a word that names no piece, leaves squares as the new game put
    // them: the counts and king squares are taken from what stands on the board, as they
    // are for a whole file.
    recount_from_board(pos);
    read_labelled_lines(file, pos);
}

void read_settings_line(std::FILE* file, EngineSettings& s) {
    int32_t* const fields[] = {
        &s.engine_colour, &s.depth_limit,    &s.node_limit,        &s.emotion,    &s.time_used,
        &s.level_mode,    &s.engine_moves,   &s.last_depth,        &s.quiescence, &s.increment,
        &s.base_time,     &s.control_period, &s.moves_per_control, &s.use_book,
    };
    for (int32_t* field : fields) {
        if (!read_number(file, *field)) {
            return;
        }
    }
}
