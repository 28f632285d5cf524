// Feeding a UCI command stream to the UCI front end in-process, line by line, for the UCI
// fuzz target and the UCI stream test. Guards keep every input short: each "go" is searched
// at most 3 plies deep (mate in at most 2), within 5000 nodes and clocks of at most 50 ms;
// pondering and infinite searches end at that depth (no reading thread is there to stop
// them); every search, whatever started it, stops after NODE_CAP nodes once its first
// iteration is done (the designed search's iterations each); "setoption name Hash" above
// 2 MB is dropped, and the table starts at 1 MB, emptied in place from one input to the
// next rather than allocated again. Everything else reaches the front end as it came:
// positions, options, ponderhit, stop, isready, garbage.
#pragma once

#include "engine/process_state.h"
#include "game/game.h"
#include "game/tables.h"
#include "search/search_state.h"
#include "uci/uci_commands.h"
#include "uci/uci_search.h"
#include "uci/uci_session.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace uci_stream {

constexpr int64_t MAX_GO_DEPTH   = 3;
constexpr int64_t MAX_GO_MATE    = 2;
constexpr int64_t MAX_GO_NODES   = 5000;
constexpr int64_t MAX_GO_TIME_MS = 50;
constexpr int64_t MAX_HASH_MB    = 2;
constexpr int64_t START_HASH_MB  = 1;
constexpr int64_t NODE_CAP       = 100;

inline void cap(std::optional<int64_t>& value, int64_t high) {
    if (value) {
        value = std::min(*value, high);
    }
}

// The "go" of `go` with its limits brought into the short range.
inline UciGo short_go(UciGo go) {
    go.infinite = false;
    go.depth    = std::min(go.depth.value_or(MAX_GO_DEPTH), MAX_GO_DEPTH);
    if (go.ponder) {
        go.nodes.reset();  // a ponder search keeps a depth limit only when it has no node limit
    }
    cap(go.mate, MAX_GO_MATE);
    cap(go.nodes, MAX_GO_NODES);
    for (auto* time : {&go.wtime, &go.btime, &go.winc, &go.binc, &go.movetime}) {
        cap(*time, MAX_GO_TIME_MS);
    }
    return go;
}

// Acts on one line; false once the stream is to end ("quit").
inline bool run_uci_line(const std::string& line) {
    const UciCommand command = parse_uci_command(line);
    search_state.node_cap    = NODE_CAP;
    if (command.kind == UciCommandKind::GO) {
        run_uci_go(short_go(command.go));
        return true;
    }
    if (command.kind == UciCommandKind::SETOPTION &&
        same_option_name(command.option.name, "Hash")) {
        const std::string& value = command.option.value;
        if (value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos ||
            (!value.empty() && std::stoi(value) > MAX_HASH_MB)) {
            return true;
        }
    }
    return handle_uci_line(line);
}

// A fresh engine in UCI mode, as after "uci" with "setoption name Hash value 1": the table
// of the last input is emptied, not allocated again.
inline void start_fresh_uci_engine() {
    reset_process_state();
    search_state.node_cap  = NODE_CAP;
    flags.startup_complete = 1;
    select_search(SearchKind::FULL);
    search_engines.set_table_bytes(START_HASH_MB << 20);
    enter_uci_mode();
}

// Runs `size` bytes as UCI lines (split at line ends; any bytes, zeros included).
inline void run_uci_bytes(const uint8_t* data, std::size_t size) {
    std::string line;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            if (!run_uci_line(line)) {
                return;
            }
            line.clear();
        } else if (line.size() < 4096) {
            line.push_back(static_cast<char>(data[i]));
        }
    }
}

}  // namespace uci_stream
