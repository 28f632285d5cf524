// The session's side of the protocol input: which rules apply during a search, chosen by the
// protocol mode, and the stop flag cleared before each search.
#include "game/search_input.h"

#include "game/game.h"
#include "protocol/input_queue.h"
#include "search/search_state.h"

// Wraps each search in a begin and an end call, between which the queue acts on lines under the
// rules of that search. The connected queue and channel are only borrowed pointers, and with no
// queue, or at the console, beginning a search just clears the two flags.
SearchInput search_input;
std::atomic<bool> ponderhit_received{false};

void reset_search_input() {
    search_input = SearchInput{};
}

void connect_search_input(InputQueue* queue, OutputChannel* output) {
    search_input.queue  = queue;
    search_input.output = output;
}

OutputChannel* protocol_output() {
    return search_input.output;
}

void begin_search_input() {
    search_state.stop_requested.store(false);
    ponderhit_received.store(false);
    if (search_input.queue == nullptr) {
        return;
    }
    if (console_mode()) {
        // Every line waits for the move; only the end of the input cuts the think short.
        search_input.queue->begin_search(console_search_rules());
    } else if (flags.protocol == ProtocolMode::UCI) {
        search_input.queue->begin_search(uci_search_rules());
    } else {
        search_input.queue->begin_search(flags.analyzing ? xboard_analysis_rules()
                                                         : xboard_move_search_rules());
    }
    search_input.rules_active = true;
}

void end_search_input() {
    // Only a begin that installed rules is matched by an end_search, so calling this after a
    // console search, or twice, is harmless.
    if (search_input.rules_active && search_input.queue != nullptr) {
        search_input.queue->end_search();
    }
    search_input.rules_active = false;
}

bool search_input_connected() {
    return search_input.queue != nullptr;
}

bool input_waiting() {
    return search_input.queue != nullptr && search_input.queue->waiting_lines() > 0;
}

void begin_search_input(const SearchInputRules& rules) {
    search_state.stop_requested.store(false);
    ponderhit_received.store(false);
    if (search_input.queue == nullptr || console_mode()) {
        return;
    }
    search_input.queue->begin_search(rules);
    search_input.rules_active = true;
}
