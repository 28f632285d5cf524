// The console's "help" text. Kept to one screen: what to type to move, to make the engine
// move, to take moves back, to set the strength, to save and load, and to leave.
#include "console/console_help.h"

#include "search/strength_limit.h"

#include <cstdio>

namespace {

// The range of the strength limit, as the Elo options declare it.
std::string elo_range() {
    char range[48];
    std::snprintf(range, sizeof range, "(%d..%d)", MIN_LIMITED_ELO, MAX_LIMITED_ELO);
    return range;
}

std::string help_text() {
    return "Moves: type them as e2e4 (e7e8q to promote) or as Nf3, exd5, O-O, e8=Q.\n"
           "go          the engine moves now   hint    suggests a move\n"
           "undo        takes one move back    remove  takes back a move of each side\n"
           "new         starts a new game      force   you enter the moves of both sides\n"
           "levelmode time|depth|nodes|time&depth   chooses how the engine limits itself\n"
           "sd N        searches N plies       nodes N searches N nodes\n"
           "elo N       plays at about Elo N " +
           elo_range() + "   elo off  full strength\n" +
           "level M T I  M moves in T minutes, I seconds added a move: level 40 5 0\n"
           "setboard FEN                sets up a position (all six fields)\n"
           "saveboard F / loadboard F   saves or loads a board in file F\n"
           "savegame F / loadgame F     saves or loads a game in file F\n"
           "display     shows the board        reverse turns it round\n"
           "quit        leaves the program\n"
           "For front ends: \"uci\" switches to UCI, \"xboard\" to the XBoard protocol.\n";
}

}  // namespace

const std::string& console_help_text() {
    static const std::string text = help_text();
    return text;
}

int help_command(std::FILE*) {
    const std::string& text = console_help_text();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 1;
}
