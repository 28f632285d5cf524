// The engine's own messages for the user (book loading, table sizes). The console and XBoard
// print them on standard output as they come; UCI gathers them, and its front end sends each
// line as an info string. A step with something to say takes `std::string* gathered`: null
// prints the text, anything else has the text appended to it.
#pragma once

#include <string>
#include <string_view>

// Prints `text` on standard output and flushes, or appends it to `*gathered`.
void put_message(std::string* gathered, std::string_view text);
