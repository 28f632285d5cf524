// The commands an XBoard front end sends beyond the engine's own set (clocks, thinking output,
// ping, the game's end). Each handler reads and logs its arguments from the command's stream
// and returns 1: every one of these words is handled.
#pragma once

#include <cstdint>
#include <cstdio>

// The handshake: the protocol version is read, then the feature lines, "feature done=1" last.
int protover_command(std::FILE* stream);
// "accepted FEATURE" and "rejected FEATURE": the rest of the line is dropped.
int feature_answer_command(std::FILE* stream);

// "ping N": "pong N" once every command before it has been acted on.
int ping_command(std::FILE* stream);
// "post" and "nopost": thinking lines after each iteration under XBoard, or none.
int post_command(std::FILE* stream);
int nopost_command(std::FILE* stream);

// "time N" and "otim N": the engine's and the opponent's clocks in centiseconds.
int time_command(std::FILE* stream);
int otim_command(std::FILE* stream);
// "st N": N seconds for every move, until the next "level".
int st_command(std::FILE* stream);
// "memory N": a search table of N MB, as "sethashtable" makes one; beyond its 2 GB, up to
// the largest UCI Hash, halved until it can be had.
int memory_command(std::FILE* stream);
// "cores N": the full search runs N threads (1..256).
int cores_command(std::FILE* stream);

// "playother": the engine leaves force mode and takes the side that is not to move.
int playother_command(std::FILE* stream);
// "result RESULT {COMMENT}": the game is over for the engine, which stops answering moves.
int result_command(std::FILE* stream);
// Words that tell the engine something it has no use for: "draw" (an offer, declined by
// saying nothing), "random", "computer", and "?" and "." when nothing is
// searched.
int ignored_command(std::FILE* stream);
// "name X" and "rating N M": the rest of the line is dropped.
int ignored_line_command(std::FILE* stream);

// "variant fischerandom" (Chess960 set-ups and castling until "new") or "variant normal";
// another variant is answered "Error (unsupported variant): NAME".
int variant_command(std::FILE* stream);
