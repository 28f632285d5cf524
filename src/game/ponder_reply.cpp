// The expected reply and the ready search, each tied to the game position it is for by its
// key and the length of the game's move text.
#include "game/ponder_reply.h"

#include "game/game.h"
#include "search/engine_search.h"

#include <vector>

namespace {

struct GamePoint {
    uint64_t key        = 0;
    int32_t text_length = -1;
};

GamePoint game_point() {
    return {search_key_of(game.position), game.move_text.length};
}

bool same_point(const GamePoint& a, const GamePoint& b) {
    return a.text_length >= 0 && a.key == b.key && a.text_length == b.text_length;
}

std::vector<Move> engine_line;
bool reply_known = false;
Move reply{};
GamePoint reply_point;

bool ready_known = false;
ReadyReply ready_search;
GamePoint ready_point;

}  // namespace

void note_engine_line(const std::vector<Move>& pv) {
    if (!pv.empty()) {
        engine_line = pv;
    }
}

void note_engine_move(const Move& played) {
    reply_known = engine_line.size() >= 2 && same_move(engine_line[0], played);
    if (reply_known) {
        reply       = engine_line[1];
        reply_point = game_point();
    }
    engine_line.clear();
}

void forget_expected_reply() {
    reply_known = false;
    engine_line.clear();
}

bool expected_reply(Move& expected) {
    if (!reply_known || !same_point(reply_point, game_point())) {
        return false;
    }
    expected = reply;
    return true;
}

void offer_ready_reply(const Position& reached, const ReadyReply& ready) {
    ready_known  = true;
    ready_search = ready;
    // The reply adds its five bytes to the move text, unless the text is full.
    const int32_t length = game.move_text.length;
    ready_point = {search_key_of(reached), length + 5 <= GAME_TEXT_SIZE ? length + 5 : length};
}

bool take_ready_reply(ReadyReply& ready) {
    const bool fits = ready_known && same_point(ready_point, game_point());
    ready_known     = false;
    if (fits) {
        ready = ready_search;
    }
    return fits;
}
