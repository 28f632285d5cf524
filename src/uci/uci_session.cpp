// The UCI command loop: the handshake, the commands that change the session (options, new
// game, position) and the dispatch of "go". Unknown or malformed lines are ignored.
#include "uci/uci_session.h"

#include "board/move_generation.h"
#include "book/book_lookup.h"
#include "book/book_state.h"
#include "core/line_limits.h"
#include "core/names.h"
#include "game/command_log.h"
#include "game/display.h"
#include "game/game.h"
#include "game/input_reader.h"
#include "game/search_input.h"
#include "game/setup.h"
#include "game/tables.h"
#include "uci/uci_debug.h"
#include "uci/uci_fen.h"
#include "uci/uci_moves.h"
#include "uci/uci_options.h"
#include "uci/uci_output.h"
#include "uci/uci_search.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* ENGINE_NAME   = "Quodrel 1.20";
constexpr const char* ENGINE_AUTHOR = "Velmorin";

// The settings a UCI game keeps from one "position" to the next: a new game or set-up
// resets the per-game records, but the style stays what the options and "ucinewgame" made it.
struct KeptSettings {
    int32_t emotion;
};

bool set_start(const UciPosition& position) {
    if (position.fen.empty()) {
        new_game();
        return true;
    }
    const std::string malformed = malformed_fen_reason(position.fen, option_values.chess960);
    if (!malformed.empty()) {
        write_uci_line("info string position refused: " + malformed);
        return false;
    }
    const SetupStatus status = set_position_from_fen(position.fen, option_values.chess960);
    if (status != SetupStatus::OK) {
        write_uci_line(std::string("info string position refused: ") + setup_status_text(status));
        return false;
    }
    game.position.fifty_move_counter = static_cast<int8_t>(fen_halfmove_clock(position.fen));
    return true;
}

// Under UCI the GUI decides when a game ends: a draw by repetition, the fifty-move rule or
// the material ends nothing, so later moves are played and the position is searched. The
// search still scores such draws in its own lines.
void keep_game_open() {
    Position& pos = game.position;
    if (pos.game_over &&
        (pos.draw_by_repetition || pos.draw_by_fifty_moves || pos.draw_by_material)) {
        pos.game_over           = 0;
        pos.draw_by_repetition  = 0;
        pos.draw_by_fifty_moves = 0;
        pos.draw_by_material    = 0;
    }
    pos.fifty_move_counter = std::min<int8_t>(pos.fifty_move_counter, 100);
}

// How many moves of `position` the game already holds: those of the last position when
// `position` continues it (same start, the same moves first, at least as many), else 0.
std::size_t continued_moves(const UciPosition& position) {
    if (!uci_settings.last_position || uci_settings.last_position->fen != position.fen ||
        uci_settings.last_position->moves.size() > position.moves.size() ||
        !std::equal(uci_settings.last_position->moves.begin(),
                    uci_settings.last_position->moves.end(), position.moves.begin())) {
        return 0;
    }
    return uci_settings.last_position->moves.size();
}

// What the first search would otherwise pay for: the book brought up to the game.
void prepare_search() {
    if (game.settings.use_book && !book_state.out_of_book) {
        resync_book_ranges(game.move_text);
    }
}

void write_handshake() {
    write_uci_line(std::string("id name ") + ENGINE_NAME);
    write_uci_line(std::string("id author ") + ENGINE_AUTHOR);
    write_uci_options(write_uci_line);
    write_uci_line("uciok");
}

}  // namespace

int uci_command(std::FILE* stream) {
    if (!flags.startup_complete) {
        return 0;
    }
    skip_rest_of_line(stream);
    enter_uci_mode();
    return 1;
}

void enter_uci_mode() {
    flags.protocol = ProtocolMode::UCI;
    select_search(SearchKind::FULL);  // a UCI engine plays at full strength unless limited
    settle_hash_size();
    write_handshake();
}

// Replays a move list with the game record written once, when the list is done (or stops
// at an illegal move), rather than after every move: a long game's record rewritten a few
// hundred times costs a ponder miss a large part of a short clock.
class DeferredRecord {
  public:
    DeferredRecord() { flags.record_deferred = 1; }
    ~DeferredRecord() {
        flags.record_deferred = 0;
        if (game.move_text.length > 0) {
            write_game_record_for(game.position.side_to_move);
        }
    }
    DeferredRecord(const DeferredRecord&)            = delete;
    DeferredRecord& operator=(const DeferredRecord&) = delete;
};

void set_uci_position(const UciPosition& position) {
    // A GUI sends the whole game before every move: when it only adds moves to the game
    // set up last time, only those are played.
    const std::size_t played = continued_moves(position);
    const DeferredRecord record;
    uci_settings.last_position.reset();
    uci_settings.position_refused = true;  // until the whole position stands
    if (!position.malformed.empty()) {
        write_uci_line("info string position refused: " + position.malformed);
        return;
    }
    if (played == 0) {
        const KeptSettings kept{game.settings.emotion};
        if (!set_start(position)) {
            return;
        }
        game.settings.emotion = kept.emotion;
        keep_game_open();
    }
    for (std::size_t i = played; i < position.moves.size(); ++i) {
        const std::string& text = position.moves[i];
        Move move{};
        if (!uci_move_from_text(game.position, text, move)) {
            write_uci_line("info string position refused: illegal move " + text.substr(0, 16));
            mark_book_ranges_stale();
            return;
        }
        char five[6] = {};
        move_to_text(move, five);
        play_move(move, MoveSource::USER, nullptr, five);
        keep_game_open();
    }
    mark_book_ranges_stale();  // the book finds its games from the whole move text again
    uci_settings.last_position    = position;
    uci_settings.position_refused = false;
}

bool handle_uci_line(const std::string& line) {
    log_command_line(line.substr(0, 1000).c_str());
    const UciCommand command = parse_uci_command(line);
    switch (command.kind) {
    case UciCommandKind::UCI:
        uci_settings.last_position.reset();
        enter_uci_mode();
        break;
    case UciCommandKind::DEBUG:
        uci_settings.debug = command.debug_on;
        break;
    case UciCommandKind::ISREADY:
        prepare_search();
        write_uci_line("readyok");
        break;
    case UciCommandKind::SETOPTION:
        uci_settings.last_position.reset();  // a new table starts a new game
        apply_uci_option(command.option, write_uci_line);
        break;
    case UciCommandKind::UCINEWGAME:
        uci_settings.last_position.reset();
        uci_settings.position_refused = false;
        new_game();
        write_as_info(clear_search_tables(), write_uci_line);
        break;
    case UciCommandKind::POSITION:
        set_uci_position(command.position);
        break;
    case UciCommandKind::GO:
        if (command.go.perft) {
            write_uci_perft(static_cast<int>(*command.go.perft));
        } else {
            run_uci_go(command.go);
        }
        break;
    case UciCommandKind::DISPLAY:
        write_uci_board();
        break;
    case UciCommandKind::EVAL:
        write_uci_eval();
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
        if (line == OVERLONG_LINE) {
            write_uci_line("info string line too long: more than " +
                           std::to_string(MAX_LINE_CHARS) + " characters, ignored");
            continue;
        }
        if (!handle_uci_line(line)) {
            return;
        }
    }
}
