// Book ranges and their lookup by bisection.
#include "book/book_lookup.h"

#include "book/book_state.h"
#include "core/names.h"

#include <algorithm>
#include <cstdint>

namespace {

// Compares the move text with game `index` over text bytes [from, to): positive when the
// text's byte is greater at the first difference, negative when smaller, 0 when equal.
int compare_with_game(const GameMoveText& text, const BookTable& table, int index, int from,
                      int to) {
    const uint8_t* game = book_game(table, index);
    const int size      = book_game_bytes(table, index);
    for (int position = from; position < to; ++position) {
        const int text_byte = static_cast<uint8_t>(text.text[position]);
        // Past the end of its record a game reads as 0, so a text that runs on beyond the game's
        // last move compares greater and the bisection turns to later games.
        const int game_byte = position < size ? game[position] : 0;
        if (text_byte != game_byte) {
            return text_byte - game_byte;
        }
    }
    return 0;
}

int text_length(const GameMoveText& text) {
    return std::clamp<int>(text.length, 0, GAME_TEXT_SIZE);
}

}  // namespace

void reset_book_ranges() {
    for (int side = 0; side < 2; ++side) {
        // A table without games gets last = -1 and so an empty range; the synced length 0 matches
        // an empty move text.
        book_state.ranges[side] = BookRange{0, book_state.tables[side].count - 1, 0};
    }
}

int find_book_bound(const GameMoveText& text, int side, int first, int last, int upper,
                    int whole_text) {
    if (side < 0 || side > 1) {
        return -1;
    }
    const BookTable& table = book_state.tables[side];
    if (table.count <= 0 || last < first || first < 0 || last >= table.count) {
        return -1;
    }
    const int to   = text_length(text);
    // Comparing the last move alone (bytes 10 to 14 of a 15-byte text) is valid only when all
    // games in [first, last] already share the earlier bytes; otherwise these five bytes are not
    // in sorted order there.
    const int from = whole_text ? 0 : std::max(0, to - 5);
    while (last - first > 1) {
        const int mid    = first + (last - first) / 2;
        const int result = compare_with_game(text, table, mid, from, to);
        // An equal game moves `last` down for the lower bound and `first` up for the upper one.
        // With games 0..5 of which 2 and 3 match, the lower search ends at (1, 2) and the upper at
        // (3, 4).
        if (result > 0 || (result == 0 && upper)) {
            first = mid;
        } else {
            last = mid;
        }
    }
    const int near = upper ? last : first;
    const int far  = upper ? first : last;
    // The outer candidate is tested first, because when both remaining games match it is the true
    // bound.
    if (compare_with_game(text, table, near, from, to) == 0) {
        return near;
    }
    if (compare_with_game(text, table, far, from, to) == 0) {
        return far;
    }
    return -1;
}

void resync_book_ranges(const GameMoveText& text) {
    for (int side = 0; side < 2; ++side) {
        const int last_index = book_state.tables[side].count - 1;
        BookRange& range     = book_state.ranges[side];
        range.first          = find_book_bound(text, side, 0, last_index, 0, 1);
        range.last = range.first < 0 ? -1 : find_book_bound(text, side, 0, last_index, 1, 1);
        range.synced_length = text_length(text);
    }
}

void mark_book_ranges_stale() {
    // No text length is negative, so -1 can never pass for a range in step with the text.
    book_state.ranges[0].synced_length = -1;
    book_state.ranges[1].synced_length = -1;
}

BookState book_state;

void reset_book_state() {
    for (int side = 0; side < 2; ++side) {
        book_state.tables[side] = BookTable{};
        book_state.ranges[side] = BookRange{0, -1, 0};
    }
    book_state.out_of_book = 0;
    book_state.stale       = 0;
    book_state.forced      = 0;
    book_state.loaded      = 0;
    book_state.file_path   = BOOK_FILE_NAME;
    book_state.polyglot.clear();
    book_state.not_games = false;
    book_state.normal_form.clear();
}
