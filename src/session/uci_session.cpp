// The UCI command loop: the handshake, the commands that change the session (options, new
// game, position) and the dispatch of "go". Unknown or malformed lines are ignored.
#include "session/uci_session.h"

#include "board/move_generation.h"
#include "book/book_lookup.h"
#include "core/names.h"
#include "protocol/input_queue.h"
#include "session/command_interpreter.h"
#include "session/game.h"
#include "session/input_reader.h"
#include "session/search_input.h"
#include "session/setup.h"
#include "session/uci_options.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

constexpr const char* ENGINE_NAME   = "Quodrel 1.20";
constexpr const char* ENGINE_AUTHOR = "Velmorin";

// The settings a UCI game keeps from one "position" to the next: a new game or set-up
// resets the per-game records, but the style stays what the options and "ucinewgame" made it.
struct KeptSettings {
    int32_t emotion;
};

// The legal move that `text` (long algebraic, promotion letter in lower case) names; false
// when there is none. A pawn reaching the last rank needs its promotion letter.
bool find_legal_move(const std::string& text, Move& found) {
    if (text.size() < 4 || text.size() > 5) {
        return false;
    }
    const auto square = [&text](std::size_t at, int8_t& file, int8_t& rank) {
        file = static_cast<int8_t>(text[at] - 'a');
        rank = static_cast<int8_t>(text[at + 1] - '1');
        return file >= 0 && file < 8 && rank >= 0 && rank < 8;
    };
    Move move{};
    move.promotion = NO_PROMOTION;
    if (!square(0, move.from_file, move.from_rank) || !square(2, move.to_file, move.to_rank)) {
        return false;
    }
    if (text.size() == 5) {
        switch (std::tolower(static_cast<unsigned char>(text[4]))) {
        case 'q':
            move.promotion = QUEEN;
            break;
        case 'r':
            move.promotion = ROOK;
            break;
        case 'b':
            move.promotion = BISHOP;
            break;
        case 'n':
            move.promotion = KNIGHT;
            break;
        default:
            return false;
        }
    }
    MoveList legal;
    generate_moves(game.position, legal, -1, 0, 0, 0);
    if (!is_move_in_list(game.position, legal, move)) {
        return false;
    }
    // A promotion letter on a move that does not promote is dropped.
    const bool last_rank = move.to_rank == 0 || move.to_rank == 7;
    const uint8_t piece  = game.position.board[square_index(move.from_file, move.from_rank)];
    if (!last_rank || (piece & TYPE_MASK) != PAWN) {
        move.promotion = NO_PROMOTION;
    }
    found = move;
    return true;
}

bool set_start(const UciPosition& position) {
    if (position.fen.empty()) {
        new_game();
        return true;
    }
    const SetupStatus status = set_position_from_fen(position.fen);
    if (status != SetupStatus::OK) {
        write_uci_line(std::string("info string position refused: ") + setup_status_text(status));
        return false;
    }
    return true;
}

// The position last set up in full, while the game is still exactly that position.
std::optional<UciPosition> last_position;

// How many moves of `position` the game already holds: those of the last position when
// `position` continues it (same start, the same moves first, at least as many), else 0.
std::size_t continued_moves(const UciPosition& position) {
    if (!last_position || last_position->fen != position.fen ||
        last_position->moves.size() > position.moves.size() ||
        !std::equal(last_position->moves.begin(), last_position->moves.end(),
                    position.moves.begin())) {
        return 0;
    }
    return last_position->moves.size();
}

void write_handshake() {
    write_uci_line(std::string("id name ") + ENGINE_NAME);
    write_uci_line(std::string("id author ") + ENGINE_AUTHOR);
    write_uci_options(write_uci_line);
    write_uci_line("uciok");
}

}  // namespace

void write_uci_line(std::string_view text) {
    if (OutputChannel* channel = protocol_output()) {
        channel->write_line(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int uci_command(std::FILE* stream) {
    if (!flags.startup_complete) {
        return 0;
    }
    skip_rest_of_line(stream);
    enter_uci_mode();
    return 1;
}

void enter_uci_mode() {
    flags.protocol    = ProtocolMode::UCI;
    flags.full_search = 1;  // a UCI engine plays at full strength unless limited
    settle_hash_size();
    write_handshake();
}

void set_uci_position(const UciPosition& position) {
    // A GUI sends the whole game before every move: when it only adds moves to the game
    // set up last time, only those are played (each move rewrites the game record file).
    const std::size_t played = continued_moves(position);
    last_position.reset();
    if (played == 0) {
        const KeptSettings kept{game.settings.emotion};
        if (!set_start(position)) {
            return;
        }
        game.settings.emotion = kept.emotion;
    }
    for (std::size_t i = played; i < position.moves.size(); ++i) {
        const std::string& text = position.moves[i];
        Move move{};
        if (!find_legal_move(text, move)) {
            write_uci_line("info string illegal move " + text.substr(0, 16) +
                           ": the position stops before it");
            mark_book_ranges_stale();
            return;
        }
        char five[6] = {};
        move_to_text(move, five);
        play_move(move, MoveSource::USER, nullptr, five);
    }
    mark_book_ranges_stale();  // the book finds its games from the whole move text again
    last_position = position;
}

bool handle_uci_line(const std::string& line) {
    log_command_line(line.substr(0, 1000).c_str());
    const UciCommand command = parse_uci_command(line);
    switch (command.kind) {
    case UciCommandKind::UCI:
        last_position.reset();
        enter_uci_mode();
        break;
    case UciCommandKind::DEBUG:
        uci_settings.debug = command.debug_on;
        break;
    case UciCommandKind::ISREADY:
        write_uci_line("readyok");
        break;
    case UciCommandKind::SETOPTION:
        last_position.reset();  // a new table starts a new game
        apply_uci_option(command.option, write_uci_line);
        break;
    case UciCommandKind::UCINEWGAME:
        last_position.reset();
        new_game();
        break;
    case UciCommandKind::POSITION:
        set_uci_position(command.position);
        break;
    case UciCommandKind::GO:
        run_uci_go(command.go);
        break;
    case UciCommandKind::QUIT:
        flags.quit_requested = 1;
        return false;
    case UciCommandKind::NOT_UNDERSTOOD:
    case UciCommandKind::REGISTER:
    case UciCommandKind::STOP:
    case UciCommandKind::PONDERHIT:
        break;
    }
    return true;
}

void run_uci_loop(const LineSource& source) {
    std::string line;
    while (!flags.quit_requested && source(line)) {
        if (!handle_uci_line(line)) {
            return;
        }
    }
}
