// The book file: reading its games, bringing it into normal form (sorted, each game once),
// writing it back safely, and filing the games into the two colour tables.
#include "book/book_file.h"

#include "book/book_lookup.h"
#include "book/book_state.h"
#include "core/file_writes.h"
#include "core/messages.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// One game of the file: a word of the file's bytes.
struct BookLine {
    std::size_t offset;
    std::size_t length;
};

// The book file held in memory while it is loaded: its bytes and its games, which point
// into the bytes.
struct BookLines {
    std::vector<char> file;
    std::vector<BookLine> games;
    int64_t line_count = 0;  // line breaks, plus one for an unfinished last line
    bool opened        = false;
    bool read_complete = false;  // the whole file was read without an error
};

// The characters that separate words: blank, tab, line break, vertical tab, form feed, return.
constexpr std::array<bool, 256> BLANKS = [] {
    std::array<bool, 256> blanks{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        blanks[c] = true;
    }
    return blanks;
}();

bool is_blank(char c) {
    return BLANKS[static_cast<unsigned char>(c)];
}

}  // namespace

const std::string& book_file_path() {
    if (book_state.file_path.empty()) {
        book_state.file_path = BOOK_FILE_NAME;
    }
    return book_state.file_path;
}

void set_book_file_path(const std::string& path) {
    book_state.file_path = path.empty() ? std::string(BOOK_FILE_NAME) : path;
    book_state.normal_form.clear();
}

std::FILE* open_book_file() {
    std::error_code error;
    if (!std::filesystem::is_regular_file(book_file_path(), error)) {
        return nullptr;
    }
    return std::fopen(book_file_path().c_str(), "rb");
}

bool read_book_file(std::vector<char>& bytes, bool& complete) {
    bytes.clear();
    complete        = false;
    std::FILE* file = open_book_file();
    if (file == nullptr) {
        return false;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(book_file_path(), error);
    // One read of the whole file, one byte more to notice a file that has grown since.
    std::size_t used   = 0;
    std::size_t wanted = error ? std::size_t{1} << 20 : static_cast<std::size_t>(size) + 1;
    for (;;) {
        bytes.resize(used + wanted);
        const std::size_t got = std::fread(bytes.data() + used, 1, wanted, file);
        used += got;
        if (got < wanted) {
            break;
        }
        wanted = 1 << 20;
    }
    bytes.resize(used);
    complete = std::ferror(file) == 0;
    std::fclose(file);
    return true;
}

namespace {

// Reads the book file: counts its lines and takes every word as one game. A file with lines
// but no word holds one empty game.
BookLines read_book_lines() {
    book_state.normal_form.clear();
    BookLines book;
    book.opened = read_book_file(book.file, book.read_complete);
    if (!book.opened) {
        return book;
    }
    const std::vector<char>& bytes = book.file;
    const std::size_t size         = bytes.size();
    const int64_t breaks           = std::count(bytes.begin(), bytes.end(), '\n');
    book.games.reserve(static_cast<std::size_t>(breaks) + 1);  // one game a line, as a rule
    std::size_t position = 0;
    while (position < size) {
        while (position < size && is_blank(bytes[position])) {
            ++position;
        }
        const std::size_t start = position;
        while (position < size && !is_blank(bytes[position])) {
            ++position;
        }
        if (position > start) {
            book.games.push_back(BookLine{start, position - start});
        }
    }
    // An empty file counts one game, and so does an unfinished last line.
    book.line_count = breaks + ((size == 0 || bytes[size - 1] != '\n') ? 1 : 0);
    if (book.games.empty()) {
        book.games.push_back(BookLine{0, 0});
    }
    return book;
}

// Byte order of two games: unsigned bytes up to the first difference, a game before a longer
// one that begins with it.
int compare_lines(const BookLines& book, const BookLine& a, const BookLine& b) {
    const std::size_t common = std::min(a.length, b.length);
    if (common > 0) {
        const int result =
            std::memcmp(book.file.data() + a.offset, book.file.data() + b.offset, common);
        if (result != 0) {
            return result;
        }
    }
    return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
}

// Whether the file already is its normal form: every non-empty game followed by one line
// break, in order, and nothing else.
bool file_is_normal_form(const BookLines& book) {
    std::size_t expected = 0;
    for (const BookLine& line : book.games) {
        if (line.length == 0) {
            continue;
        }
        if (line.offset != expected || line.offset + line.length >= book.file.size() ||
            book.file[line.offset + line.length] != '\n') {
            return false;
        }
        expected = line.offset + line.length + 1;
    }
    return expected == book.file.size();
}

// Writes the normal form (every non-empty game followed by a line break) to `file`.
bool write_normal_form(const BookLines& book, std::FILE* file) {
    for (const BookLine& line : book.games) {
        if (line.length == 0) {
            continue;
        }
        if (std::fwrite(book.file.data() + line.offset, 1, line.length, file) != line.length ||
            std::fputc('\n', file) == EOF) {
            return false;
        }
    }
    return true;
}

// Writes the normal form under a fresh name beside `target`; returns the name, or "" on
// failure (and then no file is left behind).
std::string write_temporary_copy(const std::filesystem::path& target, const BookLines& book) {
    const uint64_t stamp =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            target.string() + ".new-" + std::to_string(stamp) + "-" + std::to_string(attempt);
        // "x": never reuse a file that already exists under this name.
        std::FILE* file = std::fopen(name.c_str(), "wbx");
        if (file == nullptr) {
            if (std::filesystem::exists(name)) {
                continue;
            }
            return "";
        }
        bool ok = write_normal_form(book, file);
        ok      = std::fflush(file) == 0 && ok;
        ok      = std::ferror(file) == 0 && ok;
        ok      = std::fclose(file) == 0 && ok;
        if (!ok) {
            std::remove(name.c_str());
            return "";
        }
        return name;
    }
    return "";
}

// Replaces the book file with its normal form: the new content goes to a temporary file in the
// same directory, which is renamed over the old file only after it has been written and closed.
void replace_book_file(const BookLines& book) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path target = book_file_path();
    if (fs::is_symlink(target, error)) {
        // Replace the file the link points to, not the link.
        const fs::path resolved = fs::canonical(target, error);
        if (error) {
            return;
        }
        target = resolved;
    }
    const std::string temporary = write_temporary_copy(target, book);
    if (temporary.empty()) {
        return;
    }
    const fs::file_status old_status = fs::status(target, error);
    if (!error) {
        fs::permissions(temporary, old_status.permissions(), error);
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
    }
}

// Sorts (with the message) when out of order, removes duplicates, writes the file back.
void normalise_lines(BookLines& book, std::string* messages) {
    auto less = [&book](const BookLine& a, const BookLine& b) {
        return compare_lines(book, a, b) < 0;
    };
    if (!std::is_sorted(book.games.begin(), book.games.end(), less)) {
        put_message(messages, "Sorting book... ");
        std::sort(book.games.begin(), book.games.end(), less);
        put_message(messages, "done\n");
    }
    auto equal = [&book](const BookLine& a, const BookLine& b) {
        return compare_lines(book, a, b) == 0;
    };
    book.games.erase(std::unique(book.games.begin(), book.games.end(), equal), book.games.end());

    if (book.games.empty() || !book.read_complete) {
        return;
    }
    if (file_is_normal_form(book)) {
        return;
    }
    if (file_writes() == FileWrites::ON) {
        replace_book_file(book);
        return;
    }
    // Not written now (perhaps never): the normal form stays in memory for the replay.
    for (const BookLine& line : book.games) {
        if (line.length > 0) {
            book_state.normal_form.append(book.file.data() + line.offset, line.length);
            book_state.normal_form.push_back('\n');
        }
    }
    write_file_when_allowed([book] { replace_book_file(book); });
}

// Number of moves of a game: half its digits.
uint32_t game_moves(const char* line, std::size_t length) {
    std::size_t digits = 0;
    for (std::size_t i = 0; i < length; ++i) {
        digits += line[i] >= '0' && line[i] <= '9';
    }
    return static_cast<uint32_t>(digits / 2);
}

// Writes the move records of a game of `moves` moves to `out` (5 * moves + 5 bytes): per move
// four characters and the promotion letter or 0, then five zero bytes. A b after a move's four
// characters is a bishop promotion unless a digit 1..8 follows it (then it starts the next
// move).
void write_game_records(const char* line, std::size_t length, uint32_t moves, uint8_t* out) {
    auto at = [line, length](std::size_t i) -> uint8_t {
        return i < length ? static_cast<uint8_t>(line[i]) : 0;
    };
    std::size_t position = 0;
    for (uint32_t move = 0; move < moves; ++move) {
        for (int k = 0; k < 4; ++k) {
            *out++ = at(position++);
        }
        const uint8_t next = at(position);
        uint8_t promotion  = 0;
        if (next == 'q' || next == 'r' || next == 'n') {
            promotion = next;
        } else if (next == 'b' && !(at(position + 1) >= '1' && at(position + 1) <= '8')) {
            promotion = next;
        }
        if (promotion != 0) {
            ++position;
        }
        *out++ = promotion;
    }
    std::memset(out, 0, 5);
}

// Converts the games in file order and files them by the parity of their number of moves.
void build_tables(const BookLines& book) {
    uint64_t table_bytes[2] = {0, 0};
    int32_t table_games[2]  = {0, 0};
    std::vector<uint32_t> moves(book.games.size());
    for (std::size_t i = 0; i < book.games.size(); ++i) {
        const BookLine& line = book.games[i];
        moves[i]             = game_moves(book.file.data() + line.offset, line.length);
        const int side       = moves[i] % 2 == 1 ? 0 : 1;
        table_bytes[side] += 5 * static_cast<uint64_t>(moves[i]) + 5;
        ++table_games[side];
    }
    for (int side = 0; side < 2; ++side) {
        BookTable& table = book_state.tables[side];
        table            = BookTable{};
        table.bytes.resize(
            static_cast<std::size_t>(std::min<uint64_t>(table_bytes[side], UINT32_MAX)));
        table.offsets.reserve(static_cast<std::size_t>(table_games[side]) + 1);
        table.offsets.push_back(0);
    }
    for (std::size_t i = 0; i < book.games.size(); ++i) {
        const BookLine& line = book.games[i];
        BookTable& table     = book_state.tables[moves[i] % 2 == 1 ? 0 : 1];
        const uint64_t start = table.offsets.back();
        const uint64_t end   = start + 5 * static_cast<uint64_t>(moves[i]) + 5;
        if (end > table.bytes.size()) {
            continue;  // beyond what the table's offsets can address
        }
        write_game_records(book.file.data() + line.offset, line.length, moves[i],
                           table.bytes.data() + start);
        table.offsets.push_back(static_cast<uint32_t>(end));
        ++table.count;
    }
    for (BookTable& table : book_state.tables) {
        table.bytes.resize(table.offsets.back());
    }
}

}  // namespace

void load_book(std::string* messages) {
    BookLines book      = read_book_lines();
    const int64_t shown = book.opened ? std::min<int64_t>(book.line_count, INT32_MAX) : 0;
    put_message(messages, std::to_string(static_cast<int>(shown)) + " games\n");
    if (book.opened) {
        normalise_lines(book, messages);
        build_tables(book);
    } else {
        book_state.tables[0] = BookTable{};
        book_state.tables[1] = BookTable{};
        book_state.tables[0].offsets.push_back(0);
        book_state.tables[1].offsets.push_back(0);
    }
    reset_book_ranges();
    book_state.loaded = 1;
}

void discard_book(std::string* messages) {
    normalise_book(messages);
}

void normalise_book(std::string* messages) {
    BookLines book = read_book_lines();
    if (book.opened) {
        normalise_lines(book, messages);
    }
}
