// What the command loop reads while the engine searches: the protocol's input queue and
// output channel, and the two calls that every search of the session is wrapped in.
#pragma once

#include <atomic>

class InputQueue;
class OutputChannel;
struct SearchInputRules;

// The protocol input the session's searches are wrapped in.
struct SearchInput {
    InputQueue* queue     = nullptr;  // feeds the command loop; nullptr for other sources
    OutputChannel* output = nullptr;  // protocol lines that may race with the reading thread
    bool rules_active     = false;    // the queue acts on lines under a search's rules
};

extern SearchInput search_input;

// Raised by the reading thread when UCI's "ponderhit" arrives during a search (the queue's
// signal flag); cleared before each search.
extern std::atomic<bool> ponderhit_received;

// No queue, no channel, no rules.
void reset_search_input();

// Hands the session the queue that feeds its command loop and the channel that protocol
// output goes through (both outlive every search); nullptrs, the default, when the loop reads
// some other source (the settings file, tests): searches then only watch the stop flag.
void connect_search_input(InputQueue* queue, OutputChannel* output);

// The channel for lines that may race with the reading thread, or nullptr.
OutputChannel* protocol_output();

// Before a search: clears the stop flag, then lets the reading thread act on the lines that
// cannot wait, by the rules of the protocol in use (UCI's during "go", XBoard's while the
// engine thinks on its move or analyses; at the console everything waits for the move). Under
// every protocol the end of the input during the search (not written ahead with a script)
// stops it, so that the process ends promptly.
void begin_search_input();
// The same under `rules` of the caller's own (under XBoard or UCI only).
void begin_search_input(const SearchInputRules& rules);

// Whether a queue feeds the command loop, so that a search without end can be stopped.
bool search_input_connected();
// Whether lines wait in the queue (false without one).
bool input_waiting();

// After a search: lines are only queued again.
void end_search_input();
