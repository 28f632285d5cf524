// The console thinking display and the search log.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for one formatted thinking line or search log line with its terminator; longer
// texts (only possible with absurd values) are cut to fit.
constexpr std::size_t THINKING_LINE_SIZE   = 160;
constexpr std::size_t SEARCH_LOG_LINE_SIZE = 160;

// The three console writers print nothing unless `xboard_mode` is 0 and `visual_thinking`
// is 1. None of them flushes standard output.

// The header line; its spacing depends on the quiescence setting.
void print_thinking_header();
// One line for a finished or cut-short iteration: depth, extension (with quiescence on),
// time, time left, `node_count`, and "CANCELED" when `time_up` fired or, in nodes mode,
// `node_limit_hit` fired.
void print_thinking_line(int depth, int32_t time, int extension, int32_t time_left);
// The blank line after the last iteration.
void print_thinking_end();

// Appends the line of the engine move just played to the search log (skipped silently when
// the log cannot be opened). `depth` and `extension` are the depth searched and how far the
// last iteration went beyond it; `time` and `time_left` are used as the level mode's line
// needs them. Reads `engine_moves`, `level_mode`, `quiescence`, `time_up`, `node_limit_hit`.
void write_search_log_line(int depth, int extension, int32_t time, int32_t time_left);

// The texts of the two lines above, without writing them; `out` holds at least
// THINKING_LINE_SIZE (SEARCH_LOG_LINE_SIZE) bytes.
void format_thinking_line(char* out, int depth, int32_t time, int extension, int32_t time_left);
void format_search_log_line(char* out, int depth, int extension, int32_t time, int32_t time_left);

// Appends `text` as it stands to the search log.
void append_search_log(const char* text);
