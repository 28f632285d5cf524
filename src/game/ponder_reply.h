// What pondering keeps between the engine's moves: the reply the engine expects after its own
// move (the second move of the principal variation it played), and the search of the position
// after that reply, made on the opponent's time, that the engine's next move then takes.
#pragma once

#include "board/move.h"
#include "board/position.h"
#include "search/search_result.h"

#include <cstdint>
#include <optional>
#include <vector>

// A finished search of the position the game is expected to reach.
struct ReadyReply {
    SearchResult result{};
    int32_t used_centis = 0;  // the engine's own time it took (from the opponent's move on)
    int last_depth      = 0;  // the depth the next search starts from
    std::vector<Move> line;   // its principal variation, for the reply expected after it
    std::optional<IterationInfo> unshown;  // its last iteration, when nobody was shown it
};

// The principal variation of each iteration of the engine's move search (the best line's).
void note_engine_line(const std::vector<Move>& pv);
// After the engine's searched move `played` is on the board: the reply its line expects, when
// the line starts with that move and goes on. Any other move of the engine forgets it.
void note_engine_move(const Move& played);
void forget_expected_reply();

// The reply expected in the game position, when the engine's last move left one.
bool expected_reply(Move& reply);

// Offers `ready`, the search of `reached` (the game position after the expected reply).
void offer_ready_reply(const Position& reached, const ReadyReply& ready);
// Takes the offer when it is for the game position; the offer is gone either way.
bool take_ready_reply(ReadyReply& ready);
