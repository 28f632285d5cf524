// The command interpreter: every line of standard input or of the settings file passes
// through here, word by word. Commands are found in one table, tested in its order; a word that is
// no command but looks like a coordinate move is the opponent's move.
#include "session/command_interpreter.h"

#include "board/move_generation.h"
#include "board/san.h"
#include "book/book_lookup.h"
#include "book/book_state.h"
#include "core/names.h"
#include "records/board_files.h"
#include "search/think.h"
#include "session/analysis.h"
#include "session/display.h"
#include "session/engine_move.h"
#include "session/file_commands.h"
#include "session/game.h"
#include "session/input_reader.h"
#include "session/search_choice.h"
#include "session/settings_commands.h"
#include "session/setup.h"
#include "session/uci_session.h"
#include "session/undo_history.h"
#include "session/xboard_commands.h"

#include <cstdio>
#include <cstring>

namespace {

// A command handler reads its own arguments from the stream and returns 1 when the word
// counts as handled, 0 when the interpreter should answer "Unknown command".
using CommandHandler = int (*)(std::FILE* stream);

struct CommandEntry {
    const char* word;
    CommandHandler handler;
};

// --- Game control ---------------------------------------------------------------------

int new_command(std::FILE*) {
    new_game();
    flags.force_mode  = flags.analyzing;  // analysis goes on with the new game, answering nothing
    flags.clock.known = 0;
    show_board();
    return 1;
}

int force_command(std::FILE*) {
    flags.force_mode            = 1;
    game.settings.engine_colour = ENGINE_NONE;
    book_state.stale            = 1;
    book_state.forced           = 1;
    return 1;
}

int reverse_command(std::FILE*) {
    flags.reverse_board = flags.reverse_board ? 0 : 1;
    show_board();
    return 1;
}

int display_command(std::FILE*) {
    show_board();
    return 1;
}

int go_command(std::FILE*) {
    if (console_mode()) {
        std::fputs("\n", stdout);
    }
    flags.force_mode  = 0;
    book_state.forced = 0;
    engine_reply();
    return 1;
}

int move_command(std::FILE*) {
    return 1;
}

int quit_command(std::FILE*) {
    return 1;
}

int hint_command(std::FILE*) {
    engine_hint(THINK_HINT);
    return 1;
}

int xhint_command(std::FILE*) {
    engine_hint(THINK_XHINT);
    return 1;
}

// Takes back `plies` plies. The undo limit ends the session under XBoard, which has no
// other way to learn that the game can go back no further.
int take_back(int plies) {
    for (int i = 0; i < plies; ++i) {
        const UndoStatus status = pop_undo();
        if (status == UndoStatus::LIMIT && xboard_protocol()) {
            flags.quit_requested = 1;
            return 1;
        }
        if (status != UndoStatus::DONE) {
            break;
        }
    }
    resync_book_ranges(game.move_text);
    show_board();
    return 1;
}

int undo_command(std::FILE*) {
    return take_back(1);
}

int remove_command(std::FILE*) {
    return take_back(2);
}

int setboard_handler(std::FILE* stream) {
    setboard_command(stream);
    return 1;
}

// --- Protocol ---------------------------------------------------------------------------

int xboard_command(std::FILE*) {
    flags.protocol = ProtocolMode::XBOARD;
    return 1;
}

// --- The table --------------------------------------------------------------------------

// clang-format off
constexpr CommandEntry COMMAND_TABLE[] = {
    {"new",             new_command},
    {"newgame",         new_command},
    {"force",           force_command},
    {"reverse",         reverse_command},
    {"display",         display_command},
    {"loadboard",       loadboard_command},
    {"saveboard",       saveboard_command},
    {"loadgame",        loadgame_command},
    {"savegame",        savegame_command},
    {"visualthinking",  visual_thinking_command},
    {"sound",           sound_command},
    {"xboard",          xboard_command},
    {"uci",             uci_command},
    {"protover",        protover_command},
    {"accepted",        feature_answer_command},
    {"rejected",        feature_answer_command},
    {"levellock",       level_lock_command},
    {"levelmode",       level_mode_command},
    {"nodes",           nodes_command},
    {"depth",           depth_command},
    {"sd",              depth_command},
    {"level",           xboard_level_command},
    {"quiescentsearch", quiescent_search_command},
    {"usebook",         use_book_command},
    {"emotion",         emotion_command},
    {"emotionrandom",   emotion_random_command},
    {"sethashtable",    set_hash_table_command},
    {"searchmode",      searchmode_command},
    {"hint",            hint_command},
    {"xhint",           xhint_command},
    {"undo",            undo_command},
    {"takeback",        undo_command},
    {"remove",          remove_command},
    {"setboard",        setboard_handler},
    {"go",              go_command},
    {"move",            move_command},
    {"quit",            quit_command},
    // What XBoard front ends send besides, and the console's help.
    {"ping",            ping_command},
    {"post",            post_command},
    {"nopost",          nopost_command},
    {"time",            time_command},
    {"otim",            otim_command},
    {"st",              st_command},
    {"memory",          memory_command},
    {"playother",       playother_command},
    {"result",          result_command},
    {"draw",            ignored_command},
    {"random",          ignored_command},
    {"hard",            ignored_command},
    {"easy",            ignored_command},
    {"computer",        ignored_command},
    {"?",               ignored_command},
    {".",               ignored_command},
    {"analyze",         analyze_command},
    {"exit",            exit_command},
    {"name",            ignored_line_command},
    {"rating",          ignored_line_command},
    {"help",            help_command},
};
// clang-format on

// --- Move entry -------------------------------------------------------------------------

void lower_case_word(char* word) {
    for (char* c = word; *c != '\0'; ++c) {
        if (*c >= 'A' && *c <= 'Z') {
            *c = static_cast<char>(*c - 'A' + 'a');
        }
    }
}

// The opponent's move: tested against the legal moves, played, recorded and shown, then
// answered by the engine unless it ended the game or force mode is on.
void enter_move(char* word) {
    Move move{};
    const int appended = text_to_move(word, move, game.move_text);
    MoveList legal;
    generate_moves(game.position, legal, -1, 0, 0, 0);
    if (!is_move_in_list(game.position, legal, move)) {
        lower_case_word(word);
        std::printf("Illegal move: %s\n", word);
        std::fflush(stdout);
        if (appended == 0) {
            shorten_game_text(game.move_text, 1);
        }
        // No move was made: the side to move is still the one that moves next.
        write_game_record_for(game.position.side_to_move);
        return;
    }
    // The move goes into the text as it was typed (lower-cased), by play_move.
    shorten_game_text(game.move_text, appended == 0 ? 1 : 0);
    char text[6] = {};
    for (int i = 0; i < 5 && word[i] != '\0'; ++i) {
        text[i] = word[i];
    }
    if (play_move(move, MoveSource::USER, nullptr, text) && !flags.force_mode) {
        engine_reply();
    }
}

// A move in standard algebraic notation: played exactly as its coordinate form would be.
// One that no legal move fits, or more than one, is refused as typed.
void enter_san_move(const char* word) {
    Move move{};
    if (san_to_move(game.position, word, move) != SanResult::OK) {
        std::printf("Illegal move: %s\n", word);
        std::fflush(stdout);
        write_game_record_for(game.position.side_to_move);
        return;
    }
    if (play_move(move, MoveSource::USER) && !flags.force_mode) {
        engine_reply();
    }
}

}  // namespace

void log_command_line(const char* text) {
    std::FILE* log = std::fopen(COMMAND_LOG_NAME, "a");
    if (log == nullptr) {
        return;
    }
    std::fprintf(log, "%s\n", text);
    std::fclose(log);
}

int read_word_argument(std::FILE* stream, char* buffer) {
    if (read_word(stream, buffer, ARGUMENT_WORD_CHARS) != 0) {
        return -1;
    }
    log_command_line(buffer);
    return 0;
}

int read_number_argument(std::FILE* stream, int32_t& value) {
    char sign_read = 0;
    if (read_number(stream, value, sign_read) != 0) {
        if (sign_read != 0) {
            const char text[2] = {sign_read, '\0'};
            log_command_line(text);
        }
        return -1;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    log_command_line(text);
    return 0;
}

int is_move_in_list(const Position& pos, const MoveList& list, const Move& move) {
    for (int i = 0; i < list.count; ++i) {
        const Move& entry = list.moves[i];
        if (entry.from_file != move.from_file || entry.from_rank != move.from_rank ||
            entry.to_file != move.to_file || entry.to_rank != move.to_rank) {
            continue;
        }
        // The squares match an entry of the list, so they lie on the board.
        const bool last_rank = move.to_rank == 0 || move.to_rank == 7;
        const uint8_t piece  = pos.board[square_index(move.from_file, move.from_rank)];
        const bool pawn      = (piece & TYPE_MASK) == PAWN;
        const bool promotes  = move.promotion == ROOK || move.promotion == KNIGHT ||
                              move.promotion == BISHOP || move.promotion == QUEEN;
        if (last_rank && pawn && !promotes) {
            continue;
        }
        return 1;
    }
    return 0;
}

void interpret_command(std::FILE* stream, char* word) {
    log_command_line(word);
    int handled = 0;
    for (const CommandEntry& entry : COMMAND_TABLE) {
        if (std::strcmp(word, entry.word) == 0) {
            handled = entry.handler(stream);
            break;
        }
    }
    if (is_move_word(word)) {
        enter_move(word);
        handled = 1;
    } else if (!handled && is_san_word(word)) {
        enter_san_move(word);
        handled = 1;
    }
    if (!handled && std::strcmp(word, "quit") != 0) {
        std::fputs("Unknown command\n", stdout);
        std::fflush(stdout);
    }
}
