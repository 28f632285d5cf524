// Board and game files: the position and the settings line as text.
#pragma once

#include <cstdio>

void write_board_file(std::FILE* file);
void write_settings_line(std::FILE* file);
void read_board_file(std::FILE* file);
void read_settings_line(std::FILE* file);
