// The words each protocol acts on during a search, and the reading of a line by them.
#include "protocol/search_input_rules.h"

#include <array>

namespace {

// clang-format off
constexpr std::array<WordAction, 4> UCI_WORDS{{
    {"stop",      LineAction::STOP_AND_DROP},
    {"quit",      LineAction::STOP_AND_QUEUE},
    {"isready",   LineAction::ANSWER_READYOK},
    {"ponderhit", LineAction::STATUS_AND_DROP},
}};

// Words missing here, such as "ping", take the fallback of XBOARD_MOVE_RULES and wait in the
// queue.
constexpr std::array<WordAction, 12> XBOARD_MOVE_WORDS{{
    {"?",        LineAction::STOP_AND_DROP},
    {"quit",     LineAction::STOP_AND_QUEUE},
    {"new",      LineAction::STOP_AND_QUEUE},
    {"force",    LineAction::STOP_AND_QUEUE},
    {"result",   LineAction::STOP_AND_QUEUE},
    {"edit",     LineAction::STOP_AND_QUEUE},
    {"setboard", LineAction::STOP_AND_QUEUE},
    {"undo",     LineAction::STOP_AND_QUEUE},
    {"remove",   LineAction::STOP_AND_QUEUE},
    {"analyze",  LineAction::STOP_AND_QUEUE},
    {"exit",     LineAction::STOP_AND_QUEUE},
    {"playother", LineAction::STOP_AND_QUEUE},
}};

// "?" needs its own entry: the fallback of XBOARD_ANALYSIS_RULES would otherwise end the analysis.
constexpr std::array<WordAction, 2> XBOARD_ANALYSIS_WORDS{{
    {".", LineAction::STATUS_AND_DROP},
    {"?", LineAction::DROP},
}};
// clang-format on

constexpr SearchInputRules CONSOLE_RULES{{}, LineAction::QUEUE, true};
// Read-ahead does not wait here, so begin_search also applies these words to lines already queued:
// a waiting "stop" ends the new search at once.
constexpr SearchInputRules UCI_RULES{UCI_WORDS, LineAction::QUEUE};
constexpr SearchInputRules XBOARD_MOVE_RULES{XBOARD_MOVE_WORDS, LineAction::QUEUE, true};
constexpr SearchInputRules XBOARD_ANALYSIS_RULES{XBOARD_ANALYSIS_WORDS, LineAction::STOP_AND_QUEUE};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// The result is a view into the line, valid only as long as its characters are; for a blank line
// it is empty and sits at the line's end.
std::string_view first_word(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && is_blank(line[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < line.size() && !is_blank(line[end])) {
        ++end;
    }
    return line.substr(start, end - start);
}

}  // namespace

std::string pong_for(std::string_view line) {
    const std::string_view word = first_word(line);
    // The pointer difference works because the word is a view into the same line. For "  ping 7"
    // it is 2, plus 4 for the word, leaving " 7" and the answer "pong 7".
    const std::string_view number =
        first_word(line.substr(word.data() - line.data() + word.size()));
    return number.empty() ? std::string("pong") : "pong " + std::string(number);
}

// The input queue keeps a pointer to the rules during a search, so these functions return
// constants that live as long as the program.
const SearchInputRules& console_search_rules() {
    return CONSOLE_RULES;
}
const SearchInputRules& uci_search_rules() {
    return UCI_RULES;
}
const SearchInputRules& xboard_move_search_rules() {
    return XBOARD_MOVE_RULES;
}
const SearchInputRules& xboard_analysis_rules() {
    return XBOARD_ANALYSIS_RULES;
}

LineAction classify_line(const SearchInputRules& rules, std::string_view line) {
    // A judge sees every line, blank ones included, and the word table is then not consulted.
    if (rules.judge != nullptr) {
        return rules.judge(line);
    }
    const std::string_view word = first_word(line);
    // Comes before the fallback, so a blank line does not stop an analysis.
    if (word.empty()) {
        return LineAction::QUEUE;
    }
    for (const WordAction& entry : rules.words) {
        if (entry.word == word) {
            return entry.action;
        }
    }
    return rules.other_lines;
}
