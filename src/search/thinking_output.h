// The console thinking display and the search log.
#pragma once

#include <cstdint>

void print_thinking_header();
void print_thinking_line(int depth, int32_t time, int extension, int32_t time_left);
void print_thinking_end();

// Appends the line of the engine move just played to the search log.
void write_search_log_line(int depth, int extension, int32_t time, int32_t time_left);

// Formats one thinking line into `out` (at least 80 bytes) without printing it.
void format_thinking_line(char* out, int depth, int32_t time, int extension, int32_t time_left);

// Appends `text` as it stands to the search log.
void append_search_log(const char* text);
