// Reading Polyglot books and choosing their moves.
#include "book/polyglot_book.h"

#include "board/move_generation.h"
#include "book/polyglot_key.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::size_t ENTRY_BYTES = 16;

uint64_t big_endian(const std::vector<char>& bytes, std::size_t at, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        // The cast to an unsigned byte stops a negative char from setting all the higher bits.
        // Bytes 0x01 0x2C give 1 * 256 + 44 = 300.
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

PolyglotEntry entry_at(const std::vector<char>& bytes, std::size_t index) {
    const std::size_t at = index * ENTRY_BYTES;
    return PolyglotEntry{big_endian(bytes, at, 8),
                         static_cast<uint16_t>(big_endian(bytes, at + 8, 2)),
                         static_cast<uint16_t>(big_endian(bytes, at + 10, 2)),
                         static_cast<uint32_t>(big_endian(bytes, at + 12, 4))};
}

int code_to(uint16_t code) {
    // Squares count from a1 = 0 along the ranks, so e2 is 12 and e4 is 28. The move e2e4 is 12 *
    // 64 + 28 = 796, from which the masks recover 28 here and 12 in code_from.
    return code & 63;
}
int code_from(uint16_t code) {
    return (code >> 6) & 63;
}
int code_promotion(uint16_t code) {
    return (code >> 12) & 7;
}

// The engine's promotion type of a Polyglot promotion (1 knight, 2 bishop, 3 rook, 4 queen).
int8_t promotion_of(int polyglot) {
    constexpr int8_t TYPES[5] = {NO_PROMOTION, KNIGHT, BISHOP, ROOK, QUEEN};
    // The three bits can also hold 5 to 7, which must not index the table.
    return polyglot >= 0 && polyglot <= 4 ? TYPES[polyglot] : NO_PROMOTION;
}

}  // namespace

bool is_polyglot_book(const std::vector<char>& bytes) {
    if (bytes.empty() || bytes.size() % ENTRY_BYTES != 0) {
        return false;
    }
    uint64_t previous = 0;
    for (std::size_t i = 0; i < bytes.size() / ENTRY_BYTES; ++i) {
        const PolyglotEntry entry = entry_at(bytes, i);
        // Equal keys are accepted, because a position with several book moves has one entry for
        // each; only a falling key breaks the order that the binary search in choose_polyglot_move
        // relies on.
        if (entry.key < previous || code_from(entry.move) == code_to(entry.move) ||
            code_promotion(entry.move) > 4) {
            return false;
        }
        previous = entry.key;
    }
    return true;
}

std::vector<PolyglotEntry> read_polyglot_entries(const std::vector<char>& bytes) {
    std::vector<PolyglotEntry> entries(bytes.size() / ENTRY_BYTES);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = entry_at(bytes, i);
    }
    return entries;
}

bool polyglot_move_in(const Position& pos, uint16_t code, Move& move) {
    const int from       = code_from(code);
    int to               = code_to(code);
    const uint8_t mover  = pos.board[from];
    const uint8_t target = pos.board[to];
    // A king moving onto a rook of its own colour can only mean castling, as no ordinary move ends
    // on a friendly piece.
    const bool castling  = (mover & TYPE_MASK) == KING && (target & TYPE_MASK) == ROOK &&
                          (mover & COLOUR_MASK) == (target & COLOUR_MASK);
    if (castling && pos.castling_960 == 0) {
        // From e1 (4), a rook on h1 (7) gives g1 (6) and one on a1 (0) gives c1 (2). In Chess960
        // the rook's square stays the target.
        to = from + (to > from ? 2 : -2);  // the king's two-file step
    }
    const int8_t promotion = promotion_of(code_promotion(code));
    MoveList legal;
    generate_moves(pos, legal, -1, 0, 0, 0);
    for (int i = 0; i < legal.count; ++i) {
        const Move& candidate = legal.moves[i];
        // An entry without a promotion matches any candidate whose promotion is zero or negative,
        // so a pawn move to the last rank that lacks its promotion piece finds no match.
        if (square_index(candidate.from_file, candidate.from_rank) == from &&
            square_index(candidate.to_file, candidate.to_rank) == to &&
            (candidate.promotion == promotion ||
             (promotion == NO_PROMOTION && candidate.promotion <= 0))) {
            move = candidate;
            return true;
        }
    }
    return false;
}

bool choose_polyglot_move(const std::vector<PolyglotEntry>& book, const Position& pos,
                          RandomGenerator& rng, Move& move) {
    const uint64_t key = polyglot_key(pos);
    const auto first   = std::lower_bound(
          book.begin(), book.end(), key,
          [](const PolyglotEntry& entry, uint64_t wanted) { return entry.key < wanted; });
    std::vector<Move> moves;
    std::vector<int64_t> weights;
    int64_t total = 0;
    for (auto it = first; it != book.end() && it->key == key; ++it) {
        Move candidate{};
        // Illegal moves are dropped before the weights are summed, so they take no share of the
        // draw.
        if (polyglot_move_in(pos, it->move, candidate)) {
            moves.push_back(candidate);
            weights.push_back(it->weight);
            total += it->weight;
        }
    }
    if (moves.empty()) {
        return false;
    }
    // With only zero weights there would be nothing to draw from; giving each move weight 1 makes
    // the choice even.
    if (total == 0) {
        std::fill(weights.begin(), weights.end(), 1);
        total = static_cast<int64_t>(weights.size());
    }
    // The draw in the weights' scale, kept within what one draw can reach.
    const int64_t scale = std::max<int64_t>(1, total / std::numeric_limits<int32_t>::max() + 1);
    int64_t draw        = int64_t{random_below(rng, static_cast<int32_t>(total / scale))} * scale;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // Each move owns a stretch of the draw as long as its weight: with weights 3 and 1, draws
        // 0 to 2 pick the first move, and 3 becomes 0 after the subtraction and picks the second.
        if (draw < weights[i]) {
            move = moves[i];
            return true;
        }
        draw -= weights[i];
    }
    // A draw below `total` is always used up inside the loop; this line only ensures that `move`
    // is set on every path returning true.
    move = moves.back();
    return true;
}
