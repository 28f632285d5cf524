// Values the move generator orders moves by: what a capture takes, and what a promotion
// gains over the pawn, in the order promotions are listed.
#pragma once

#include "core/pieces.h"

#include <array>
#include <cstdint>

namespace move_order_keys {

// Ordering value of a captured piece by its type, from the piece facts; a lookup by the low
// four bits of any byte.
constexpr std::array<uint8_t, 16> make_capture_values() {
    std::array<uint8_t, 16> values{};
    for (int type = 0; type < 16; ++type) {
        values[type] = type <= KING ? PIECE_FACTS[type].capture_value : 0;
    }
    return values;
}
constexpr std::array<uint8_t, 16> CAPTURE_VALUE = make_capture_values();

// Promotions in the order they are listed, with their gain over the pawn.
constexpr int8_t PROMOTION_TYPES[4] = {QUEEN, KNIGHT, ROOK, BISHOP};
constexpr uint8_t PROMOTION_GAIN[4] = {
    PIECE_FACTS[QUEEN].material - 1, PIECE_FACTS[KNIGHT].material - 1,
    PIECE_FACTS[ROOK].material - 1, PIECE_FACTS[BISHOP].material - 1};

}  // namespace move_order_keys
