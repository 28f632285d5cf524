// The console's "elo" command: "elo N" plays at about Elo N (the full search weakened),
// "elo off" at full strength again; "elo" alone shows the level in force.
#pragma once

#include <cstdio>

int elo_command(std::FILE* stream);
