// The session's side of the protocol input: which rules apply during a search, chosen by the
// protocol mode, and the stop flag cleared before each search.
#include "session/search_input.h"

#include "protocol/input_queue.h"
#include "search/search_state.h"
#include "session/game.h"

namespace {

InputQueue* connected_queue     = nullptr;
OutputChannel* connected_output = nullptr;
bool rules_active               = false;

}  // namespace

void connect_search_input(InputQueue* queue, OutputChannel* output) {
    connected_queue  = queue;
    connected_output = output;
}

OutputChannel* protocol_output() {
    return connected_output;
}

void begin_search_input() {
    search_state.stop_requested.store(false);
    if (connected_queue == nullptr || console_mode()) {
        return;
    }
    if (flags.protocol == ProtocolMode::UCI) {
        connected_queue->begin_search(uci_search_rules());
    } else {
        connected_queue->begin_search(flags.analyzing ? xboard_analysis_rules()
                                                      : xboard_move_search_rules());
    }
    rules_active = true;
}

void end_search_input() {
    if (rules_active && connected_queue != nullptr) {
        connected_queue->end_search();
    }
    rules_active = false;
}

bool search_input_connected() {
    return connected_queue != nullptr;
}

bool input_waiting() {
    return connected_queue != nullptr && connected_queue->waiting_lines() > 0;
}
