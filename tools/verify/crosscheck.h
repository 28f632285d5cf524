// The full search's board checked against the engine's own board: over random games from a
// fixed seed, both must list the same legal moves in every position, and the fast board
// played move by move must equal a fresh conversion of the engine's position.
#pragma once

#include <cstdint>
#include <string>

namespace full {

struct CrossCheckResult {
    uint64_t positions = 0;  // positions compared
    uint64_t moves     = 0;  // legal moves compared
    bool agree         = true;
    std::string first_difference;  // FEN and what differs, when they disagree
};

// Compares `positions` positions of random games started from `seed`; with `chess960` each
// game starts from a random Chess960 start position with all four castling rights.
CrossCheckResult cross_check_boards(uint64_t seed, uint64_t positions, bool chess960 = false);

// The white first rank of Chess960 start position `number` (0 to 959 in Scharnagl's
// numbering; 518 is ordinary chess), as FEN letters.
std::string chess960_first_rank(int number);

}  // namespace full
