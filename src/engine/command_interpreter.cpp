// The command interpreter: every line of standard input or of the settings file passes
// through here, word by word. Commands are found in one table, tested in its order; a word that is
// no command but looks like a coordinate move is the opponent's move.
#include "engine/command_interpreter.h"

#include "board/move.h"
#include "board/san.h"
#include "console/console_help.h"
#include "console/file_commands.h"
#include "console/game_commands.h"
#include "console/settings_commands.h"
#include "console/strength_command.h"
#include "game/command_log.h"
#include "game/game.h"
#include "game/search_choice.h"
#include "uci/uci_session.h"
#include "xboard/analysis.h"
#include "xboard/ponder.h"
#include "xboard/xboard_commands.h"
#include "xboard/xboard_options.h"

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

// --- Protocol ---------------------------------------------------------------------------

int xboard_command(std::FILE*) {
    flags.protocol = ProtocolMode::XBOARD;
    return 1;
}

// XBoard's "level": the level settings' command, which also ends a fixed time per move.
int xboard_level_command(std::FILE* stream) {
    flags.clock.seconds_per_move = 0;
    return level_command(stream);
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
    {"elo",             elo_command},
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
    {"option",          option_command},
    {"cores",           cores_command},
    {"playother",       playother_command},
    {"result",          result_command},
    {"variant",         variant_command},
    {"draw",            ignored_command},
    {"random",          ignored_command},
    {"hard",            hard_command},
    {"easy",            easy_command},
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

}  // namespace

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
