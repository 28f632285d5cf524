// The record of the game in progress: a PGN-style movetext for XBoard and WinBoard, then,
// inside one brace comment, the plain move list and the final position with the settings
// line, ready to be pasted into a file and loaded with "loadgame".
#include "records/game_record.h"

#include "core/file_writes.h"
#include "core/whole_file.h"
#include "records/board_files.h"

#include <cstdio>

namespace {

// The move's text: four characters, and the fifth when its byte is not 0. Returns the length.
int move_at(const GameMoveText& text, int index, char out[6]) {
    const char* bytes = text.text + 5 * index;
    for (int i = 0; i < 5; ++i) {
        out[i] = bytes[i];
    }
    out[5] = '\0';
    return out[4] == '\0' ? 4 : 5;
}

void write_movetext(std::FILE* file, const GameMoveText& text, long moves) {
    for (long i = 0; i < moves; ++i) {
        char move[6];
        const int length = move_at(text, static_cast<int>(i), move);
        if (i % 2 == 0) {
            std::fprintf(file, "%ld. ", i / 2 + 1);
            std::fputs(move, file);
            std::fputs(length == 4 ? "  " : " ", file);
        } else {
            std::fputs(move, file);
            std::fputs("\n", file);
        }
    }
    if (moves % 2 == 1) {
        std::fputs("\n", file);
    }
}

void write_move_list(std::FILE* file, const GameMoveText& text, long moves) {
    for (long i = 0; i < moves; ++i) {
        char move[6];
        move_at(text, static_cast<int>(i), move);
        std::fputs(move, file);
        std::fputs("\n", file);
    }
}

void write_record(std::FILE* file, const GameMoveText& text, const Position& pos,
                  const EngineSettings& settings, int next_side) {
    int32_t length = text.length;
    if (length < 0) {
        length = 0;
    }
    if (length > GAME_TEXT_SIZE) {
        length = GAME_TEXT_SIZE;
    }
    const long moves = length / 5;

    std::fputs("{\nXBaord/WinBoard standrad: (all file is compatible with XBoard/WinBoard)\n}\n",
               file);
    std::fputs("\n", file);
    if (settings.engine_colour == ENGINE_WHITE) {
        std::fprintf(file, "[White \"%s\"]\n", ENGINE_BANNER);
    }
    if (settings.engine_colour == ENGINE_BLACK) {
        std::fprintf(file, "[Black \"%s\"]\n", ENGINE_BANNER);
    }
    std::fputs("\n", file);
    write_movetext(file, text, moves);
    std::fputs("\n", file);
    std::fputs("{\nMy Quodrel standard: (you can type/paste it into textmode engine)\n", file);
    std::fputs("\n", file);
    write_move_list(file, text, moves);
    std::fputs("\n", file);
    std::fputs("Now the final game set (you can paste it into new file and use loadgame to load "
               "it):\n",
               file);
    std::fputs("\n", file);

    // The final block has to resume with the side that moves next.
    Position final_position     = pos;
    final_position.side_to_move = static_cast<uint8_t>(next_side ? 1 : 0);
    write_board_file(file, final_position);
    write_settings_line(file, settings);
    std::fputs("\n", file);
    std::fputs("}\n", file);
}

// The record replaces the old one only once it is complete: a full disk leaves the record of
// the last move that could be written, never a record cut short.
void write_record_now(const GameMoveText& text, const Position& pos, const EngineSettings& settings,
                      int next_side) {
    write_whole_file(GAME_RECORD_FILE, [&](std::FILE* file) {
        write_record(file, text, pos, settings, next_side);
        return true;  // the stream's own errors are caught by the writer
    });
}

}  // namespace

void write_game_record_file(const GameMoveText& text, const Position& pos,
                            const EngineSettings& settings, int next_side) {
    if (file_writes() == FileWrites::OFF) {
        return;
    }
    write_file_when_allowed(
        [text, pos, settings, next_side] { write_record_now(text, pos, settings, next_side); });
}
