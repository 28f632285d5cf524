// Reading UCI command lines: tokens with their offsets (an option's value keeps its own
// spacing), saturating numbers, and one reader per command with arguments.
#include "uci/uci_commands.h"

#include <algorithm>
#include <array>

namespace {

// The text is a view into the command line, so tokens must not outlive the line they were split
// from.
struct Token {
    std::string_view text;
    std::size_t offset;  // where it starts in the line
};

// Counting '\r' as blank keeps a Windows line ending from sticking to the last word, where
// "quit\r" would match no command.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

std::vector<Token> split(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) {
            ++i;
        }
        // Trailing blanks bring the scan to the end with nothing taken; without this test the line
        // "stop " would yield an extra empty token.
        if (i > start) {
            tokens.push_back({line.substr(start, i - start), start});
        }
    }
    return tokens;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal integer with an optional sign, saturating far beyond any clamp; nothing for text
// that is not wholly a number.
std::optional<int64_t> read_integer(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // An empty text or a lone sign has no digits and is not a number, rather than zero.
    if (text.empty()) {
        return std::nullopt;
    }
    constexpr int64_t CEILING = INT64_C(1) << 62;
    int64_t value             = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        // The test comes before the multiplication, so the product cannot overflow. Once at the
        // ceiling the value stays there, yet the loop runs on, so that a stray letter after many
        // digits still rejects the text. The ceiling of 2^62 also makes the negation at the end
        // safe.
        value           = value > (CEILING - digit) / 10 ? CEILING : value * 10 + digit;
    }
    return negative ? -value : value;
}

// clang-format off
constexpr std::array<std::pair<std::string_view, UciCommandKind>, 13> COMMAND_WORDS{{
    {"uci",        UciCommandKind::UCI},
    {"debug",      UciCommandKind::DEBUG},
    {"isready",    UciCommandKind::ISREADY},
    {"setoption",  UciCommandKind::SETOPTION},
    {"register",   UciCommandKind::REGISTER},
    {"ucinewgame", UciCommandKind::UCINEWGAME},
    {"position",   UciCommandKind::POSITION},
    {"go",         UciCommandKind::GO},
    {"stop",       UciCommandKind::STOP},
    {"ponderhit",  UciCommandKind::PONDERHIT},
    {"quit",       UciCommandKind::QUIT},
    {"d",          UciCommandKind::DISPLAY},
    {"eval",       UciCommandKind::EVAL},
}};
// clang-format on

UciCommandKind command_kind(std::string_view word) {
    for (const auto& [text, kind] : COMMAND_WORDS) {
        if (text == word) {
            return kind;
        }
    }
    return UciCommandKind::NOT_UNDERSTOOD;
}

// Returns false only when neither "startpos" nor "fen" leads, which makes the caller drop the
// whole command. A FEN with the wrong number of fields returns true with `malformed` set, so the
// command keeps its kind and carries the reason; its FEN and moves are then left unfilled.
bool read_position(const std::vector<Token>& args, UciPosition& position) {
    std::size_t i = 0;
    if (i < args.size() && args[i].text == "startpos") {
        ++i;
    } else if (i < args.size() && args[i].text == "fen") {
        ++i;
        std::vector<std::string_view> fields;
        while (i < args.size() && args[i].text != "moves") {
            fields.push_back(args[i++].text);
        }
        if (fields.size() < 4 || fields.size() > 6) {
            position.malformed =
                "a FEN has four to six fields, not " + std::to_string(fields.size());
            return true;
        }
        constexpr std::array<std::string_view, 2> DEFAULT_COUNTERS{"0", "1"};
        // Four fields gain "0" and then "1" (indices 0 and 1); five gain only "1". The range check
        // above keeps the index within the two defaults.
        while (fields.size() < 6) {
            fields.push_back(DEFAULT_COUNTERS[fields.size() - 4]);
        }
        for (const std::string_view field : fields) {
            position.fen.append(position.fen.empty() ? "" : " ").append(field);
        }
    } else {
        return false;
    }
    // After "startpos" the word "moves" must come at once: in "startpos x moves e2e4" the move
    // list is ignored. The moves are taken as written, with no check of their form.
    if (i < args.size() && args[i].text == "moves") {
        for (++i; i < args.size(); ++i) {
            position.moves.emplace_back(args[i].text);
        }
    }
    return true;
}

// Must hold each word that read_go knows: one missing here would be swallowed as a move when it
// follows "searchmoves".
constexpr std::array<std::string_view, 13> GO_WORDS{
    "wtime", "btime",    "winc",     "binc",   "movestogo",   "depth", "nodes",
    "mate",  "movetime", "infinite", "ponder", "searchmoves", "perft"};

bool is_go_word(std::string_view word) {
    return std::find(GO_WORDS.begin(), GO_WORDS.end(), word) != GO_WORDS.end();
}

// The words after "searchmoves" at `i`, up to the next word of "go"; returns the index of
// the last one taken.
std::size_t read_searchmoves(const std::vector<Token>& args, std::size_t i, UciGo& go) {
    while (i + 1 < args.size() && !is_go_word(args[i + 1].text)) {
        ++i;
        // Words beyond the limit are still stepped over, so the caller does not meet them again;
        // those kept are cut to eight characters.
        if (go.searchmoves.size() < MAX_SEARCHMOVES) {
            go.searchmoves.emplace_back(args[i].text.substr(0, 8));
        }
    }
    return i;
}

// Walks the words once, in any order; a field given twice keeps its last valid value. Unknown
// words are skipped, and a field's word at the very end of the line, with no value after it, sets
// nothing.
void read_go(const std::vector<Token>& args, UciGo& go) {
    struct Field {
        std::string_view word;
        std::optional<int64_t> UciGo::*member;
        int64_t low;
        int64_t high;
    };
    // clang-format off
    const std::array<Field, 10> fields{{
        {"wtime",     &UciGo::wtime,     0, MAX_UCI_TIME_MS},
        {"btime",     &UciGo::btime,     0, MAX_UCI_TIME_MS},
        {"winc",      &UciGo::winc,      0, MAX_UCI_TIME_MS},
        {"binc",      &UciGo::binc,      0, MAX_UCI_TIME_MS},
        {"movestogo", &UciGo::movestogo, 1, MAX_UCI_MOVESTOGO},
        {"depth",     &UciGo::depth,     1, MAX_UCI_DEPTH},
        {"nodes",     &UciGo::nodes,     1, MAX_UCI_NODES},
        {"movetime",  &UciGo::movetime,  0, MAX_UCI_TIME_MS},
        {"mate",      &UciGo::mate,      1, MAX_UCI_MATE},
        {"perft",     &UciGo::perft,     1, MAX_UCI_PERFT_DEPTH},
    }};
    // clang-format on
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].text == "infinite") {
            go.infinite = true;
            continue;
        }
        if (args[i].text == "ponder") {
            go.ponder = true;
            continue;
        }
        if (args[i].text == "searchmoves") {
            i = read_searchmoves(args, i, go);
            continue;
        }
        for (const Field& field : fields) {
            if (args[i].text != field.word || i + 1 >= args.size()) {
                continue;
            }
            const std::optional<int64_t> value = read_integer(args[i + 1].text);
            // In "depth infinite" the index stays on "depth", so "infinite" is read next as a word
            // of its own.
            if (!value) {
                break;  // the word stands alone; what follows is read on its own
            }
            ++i;
            // Zero or less leaves the field unset; the clamp below would turn it into 1, a real
            // count of one move.
            if (field.word == "movestogo" && *value <= 0) {
                break;
            }
            // Out-of-range numbers are pulled to the nearest limit: "wtime -50" gives 0 and "depth
            // 0" gives 1.
            go.*field.member = std::clamp(*value, field.low, field.high);
            break;
        }
    }
}

bool read_setoption(std::string_view line, const std::vector<Token>& args, UciOption& option) {
    if (args.empty() || args[0].text != "name") {
        return false;
    }
    std::size_t i = 1;
    // The name runs to the first "value", its words joined by single spaces whatever the spacing
    // in the line.
    for (; i < args.size() && args[i].text != "value"; ++i) {
        option.name.append(option.name.empty() ? "" : " ").append(args[i].text);
    }
    if (option.name.empty()) {
        return false;
    }
    if (i < args.size()) {
        option.has_value = true;
        // Cut from the line itself, not from the tokens, so inner runs of blanks and any later
        // word "value" survive. The offset counts from the start of the full line, so `line` must
        // be the one the tokens came from. With nothing after "value" the option has an empty
        // value, which `has_value` tells from none.
        option.value     = std::string(trim(line.substr(args[i].offset + args[i].text.size())));
    }
    return true;
}

}  // namespace

UciCommand parse_uci_command(std::string_view line) {
    const std::vector<Token> tokens = split(line);
    UciCommand command;
    std::size_t first = 0;
    // Unknown leading words are skipped: "foo go depth 5" reads as "go depth 5". A line with no
    // known word returns the default command.
    while (first < tokens.size() &&
           command_kind(tokens[first].text) == UciCommandKind::NOT_UNDERSTOOD) {
        ++first;
    }
    if (first == tokens.size()) {
        return command;
    }
    const std::vector<Token> args(tokens.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                                  tokens.end());
    command.kind    = command_kind(tokens[first].text);
    bool understood = true;
    switch (command.kind) {
    case UciCommandKind::POSITION:
        understood = read_position(args, command.position);
        break;
    case UciCommandKind::GO:
        read_go(args, command.go);
        break;
    case UciCommandKind::SETOPTION:
        understood = read_setoption(line, args, command.option);
        break;
    case UciCommandKind::DEBUG:
        command.debug_on = !args.empty() && args[0].text == "on";
        break;
    default:
        break;
    }
    // Resets the kind as well, so a rejected line looks the same as one with no known word.
    if (!understood) {
        command = UciCommand{};
    }
    return command;
}

// Only ASCII letters are folded, whatever the locale, and spaces count. Sizes are compared first
// because std::equal would otherwise read past the end of a shorter `b`.
bool same_option_name(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}
