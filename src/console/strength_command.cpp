// The console's "elo" command over the engine's strength limit.
#include "console/strength_command.h"

#include "game/command_log.h"
#include "game/input_reader.h"
#include "search/strength_limit.h"

#include <cstring>

namespace {

void print_level() {
    if (strength_limit.enabled()) {
        std::printf("Strength: Elo %d\n", strength_limit.elo());
    } else {
        std::printf("Strength: full\n");
    }
}

}  // namespace

int elo_command(std::FILE* stream) {
    char argument[ARGUMENT_WORD_CHARS + 1] = {};
    // A missing or empty argument is a query: it prints the level in force and changes nothing.
    if (read_word_argument(stream, argument) != 0 || argument[0] == '\0') {
        print_level();
    } else if (std::strcmp(argument, "off") == 0) {
        strength_limit.set_enabled(false);
        print_level();
    } else if (strength_limit.set_elo_text(argument)) {
        // The limit is switched on only after the text was accepted, so a refused word leaves it
        // on or off as it was and prints the permitted range instead.
        strength_limit.set_enabled(true);
        print_level();
    } else {
        std::printf("Elo: a number from %d to %d, or off\n", MIN_LIMITED_ELO, MAX_LIMITED_ELO);
    }
    std::fflush(stdout);
    return 1;
}
