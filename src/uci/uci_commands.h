// UCI command lines read into plain structs: position, go, setoption and the word-only
// commands. Reading never fails hard: a line it cannot make sense of is "not understood".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int64_t MAX_UCI_TIME_MS     = 1000LL * 60 * 60 * 24 * 365;  // a year: "huge" ends here
constexpr int64_t MAX_UCI_DEPTH       = 1000;
constexpr int64_t MAX_UCI_NODES       = INT64_C(1) << 62;
constexpr int64_t MAX_UCI_MOVESTOGO   = 10000;
constexpr int64_t MAX_UCI_MATE        = 500;
constexpr std::size_t MAX_SEARCHMOVES = 256;
constexpr int64_t MAX_UCI_PERFT_DEPTH = 12;

struct UciPosition {
    std::string fen;                 // empty for the start position; else 6 fields
    std::vector<std::string> moves;  // as sent; the session checks and plays them
    std::string malformed;           // why the line sets up no position; empty when it does
};

// The fields of "go" that were given; values clamped to sane ranges (times and increments
// 0..MAX_UCI_TIME_MS, depth 1..MAX_UCI_DEPTH, nodes 1..MAX_UCI_NODES, movestogo
// 1..MAX_UCI_MOVESTOGO, mate 1..MAX_UCI_MATE; a movestogo of 0 or less counts as not given).
// "searchmoves" takes the words after it up to the next word of "go" (at most
// MAX_SEARCHMOVES), as sent: the search checks them against the position.
struct UciGo {
    std::optional<int64_t> wtime, btime, winc, binc, movestogo, depth, nodes, movetime, mate;
    std::optional<int64_t> perft;  // "go perft N": a move-generation count, not a search
    bool infinite = false;
    bool ponder   = false;
    std::vector<std::string> searchmoves;
};

struct UciOption {
    std::string name;   // words between "name" and "value", single blanks between them
    std::string value;  // the rest of the line after "value", outer blanks trimmed
    bool has_value = false;
};

enum class UciCommandKind {
    NOT_UNDERSTOOD,
    UCI,
    DEBUG,
    ISREADY,
    SETOPTION,
    REGISTER,
    UCINEWGAME,
    POSITION,
    GO,
    STOP,
    PONDERHIT,
    QUIT,
    DISPLAY,  // "d": the board, its FEN, key and checkers
    EVAL,     // "eval": the position's evaluation
};

struct UciCommand {
    UciCommandKind kind = UciCommandKind::NOT_UNDERSTOOD;
    UciPosition position;   // POSITION
    UciGo go;               // GO
    UciOption option;       // SETOPTION
    bool debug_on = false;  // DEBUG: "debug on" (anything else turns it off)
};

// Reads one line. Unknown words before the command word are skipped, as UCI asks ("joho
// debug on" is "debug on"); unknown words inside go are skipped. NOT_UNDERSTOOD for a line
// without a command word, "position" without startpos or fen, and "setoption" without a
// name. "position fen" with a FEN of other than 4 to 6 fields is a POSITION whose `malformed`
// says why: the GUI meant to set up a position, and must not get a move for the one before.
UciCommand parse_uci_command(std::string_view line);

// Whether two option names are the same, letter case aside (GUIs differ in it).
bool same_option_name(std::string_view a, std::string_view b);
