// The file commands: "loadboard", "saveboard", "loadgame" and "savegame". Each reads and logs
// its file name argument; a file that cannot be opened changes nothing and prints nothing.
#pragma once

#include <cstdio>

int loadboard_command(std::FILE* stream);
int saveboard_command(std::FILE* stream);
int loadgame_command(std::FILE* stream);
int savegame_command(std::FILE* stream);
