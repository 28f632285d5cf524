// The engine's name and the names of the files it keeps in its working directory.
#pragma once

constexpr const char* ENGINE_BANNER      = "Quodrel 1.20 by Velmorin";
constexpr const char* SETTINGS_FILE_NAME = "quodrel.ini";
constexpr const char* COMMAND_LOG_NAME   = "quodrellog.log";
constexpr const char* SEARCH_LOG_NAME    = "quodrellog2.log";
constexpr const char* GAME_RECORD_FILE   = "quodrellastgame.pgn";
constexpr const char* BOOK_FILE_NAME     = "quodrelmasters.book";
