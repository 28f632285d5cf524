// The console's "help" text. Kept to one screen: what to type to move, to make the engine
// move, to take moves back, to set the strength, to save and load, and to leave.
#include "console/console_help.h"

#include <cstdio>

namespace {

constexpr std::string_view HELP_TEXT =
    "Moves: type them as e2e4 (e7e8q to promote) or as Nf3, exd5, O-O, e8=Q.\n"
    "go          the engine moves now   hint    suggests a move\n"
    "undo        takes one move back    remove  takes back a move of each side\n"
    "new         starts a new game      force   you enter the moves of both sides\n"
    "levelmode time|depth|nodes|time&depth   chooses how the engine limits itself\n"
    "sd N        searches N plies       nodes N searches N nodes\n"
    "elo N       plays at about Elo N (1320..2400)   elo off  full strength\n"
    "level M T I  M moves in T minutes, I seconds added a move: level 40 5 0\n"
    "setboard FEN                sets up a position (all six fields)\n"
    "saveboard F / loadboard F   saves or loads a board in file F\n"
    "savegame F / loadgame F     saves or loads a game in file F\n"
    "display     shows the board        reverse turns it round\n"
    "quit        leaves the program\n"
    "For front ends: \"uci\" switches to UCI, \"xboard\" to the XBoard protocol.\n";

}  // namespace

std::string_view console_help_text() {
    return HELP_TEXT;
}

int help_command(std::FILE*) {
    const std::string_view text = console_help_text();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 1;
}
