// Telling a book of games from a Polyglot book, and loading whichever the file is.
#include "book/book_source.h"

#include "book/book_file.h"
#include "book/book_lookup.h"
#include "book/book_state.h"
#include "book/polyglot_book.h"
#include "core/messages.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<bool, 256> GAME_BYTES = [] {
    std::array<bool, 256> allowed{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r', 'q', 'r', 'n'}) {
        // The promotion letter b needs no entry of its own in this list, since the loop over a..h
        // covers it.
        allowed[c] = true;
    }
    for (unsigned char c = 'a'; c <= 'h'; ++c) {
        allowed[c] = true;
    }
    for (unsigned char c = '1'; c <= '8'; ++c) {
        allowed[c] = true;
    }
    return allowed;
}();

void empty_tables() {
    for (BookTable& table : book_state.tables) {
        table = BookTable{};
        // A table of no games still holds its closing offset, keeping the rule of count + 1
        // entries.
        table.offsets.push_back(0);
    }
    // Has to follow the clearing, as the new ranges are computed from the tables' counts.
    reset_book_ranges();
}

}  // namespace

BookKind book_kind_of(const std::vector<char>& bytes) {
    // An empty file passes, since all_of is true for no bytes. Games are tested first, so a file
    // made up only of these characters is never tried as a Polyglot book.
    const bool games = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return GAME_BYTES[static_cast<unsigned char>(c)];
    });
    if (games) {
        return BookKind::GAMES;
    }
    return is_polyglot_book(bytes) ? BookKind::POLYGLOT : BookKind::OTHER;
}

BookKind load_book_by_content(std::string* messages) {
    std::vector<char> bytes;
    bool complete = false;
    // Cleared before any return, so that entries from a previously loaded book cannot outlive a
    // change of file.
    book_state.polyglot.clear();
    book_state.not_games = false;
    if (!read_book_file(bytes, complete)) {
        load_book(messages);  // "0 games", empty tables
        return BookKind::MISSING;
    }
    // Bytes that were not read completely are refused unexamined: a partial read could look like a
    // valid book.
    const BookKind kind  = complete ? book_kind_of(bytes) : BookKind::OTHER;
    book_state.not_games = kind != BookKind::GAMES;
    switch (kind) {
    case BookKind::GAMES:
        load_book(messages);
        break;
    case BookKind::POLYGLOT:
        book_state.polyglot = read_polyglot_entries(bytes);
        put_message(messages, std::to_string(book_state.polyglot.size()) + " Polyglot entries\n");
        // With the tables empty no game can match, so only the Polyglot entries are left to supply
        // moves.
        empty_tables();
        book_state.loaded = 1;
        break;
    case BookKind::OTHER:
    case BookKind::MISSING:
        put_message(messages, "book refused: " + book_file_path().substr(0, 200) +
                                  " is neither a book of games nor a Polyglot book\n");
        empty_tables();
        book_state.loaded = 1;
        break;
    }
    return kind;
}
