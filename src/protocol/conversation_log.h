// The conversation with the front end written to a file, as UCI's "Debug Log File" asks:
// every line read (">> " before it) and every line written ("<< "), in the order they pass.
// Off until a path is given; nothing is written otherwise.
#pragma once

#include <string>
#include <string_view>

// Starts logging to `path`, appended to what it holds, or stops for an empty path. False,
// with logging off, when the file cannot be opened.
bool set_conversation_log(const std::string& path);

// The file the conversation goes to; "" when it is not logged.
std::string conversation_log_path();

// Writes `prefix`, `line` and a line end, when logging; safe from any thread.
void log_conversation(std::string_view prefix, std::string_view line);
