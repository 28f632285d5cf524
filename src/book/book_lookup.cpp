// Book ranges and their lookup by bisection.
#include "book/book_lookup.h"

#include "process_state.h"

void reset_book_ranges() {
    for (int side = 0; side < 2; ++side) {
        book_ranges[side] = BookRange{0, book_tables[side].count - 1};
    }
}
