// Making moves on the full search's board, its keys, and its set-up from FEN text and from
// the engine's position record.
#include "strong/board/board.h"

#include "board/position.h"
#include "strong/board/board_edit.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace full {

using namespace bb;

namespace {

// Plays moves on a board while keeping its key, placement score, castling rights and checkers in
// step, and sets boards up from outside data. The random keys and castling masks are worked out at
// compile time. play() makes plain moves itself, hands the others to play_special(), and then
// finds the checkers for both paths. set_fen() and set_position() fill in the raw fields and end
// in finish_setup(), which drops rights that do not fit, computes the key afresh and rejects
// unusable boards. The key changes made move by move must match compute_key() term for term.
constexpr uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z          = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z          = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The keys depend on the seed and on the order of the draws, so moving a loop changes the keys
// drawn after it and breaks any comparison with keys stored earlier.
constexpr ZobristKeys make_keys() {
    ZobristKeys keys{};
    uint64_t state = 0x51ED27A3C0FFEEULL;
    for (int colour = WHITE_PART; colour <= BLACK_PART; colour += 16) {
        for (int type = PAWN; type <= KING; ++type) {
            for (int square = 0; square < 64; ++square) {
                keys.piece[colour + type][square] = splitmix(state);
            }
        }
    }
    keys.side = splitmix(state);
    uint64_t rights[4]{};
    for (auto& k : rights) {
        k = splitmix(state);
    }
    // The key of a set is the xor of its single rights: set 5 is rights[0] ^ rights[2], and the
    // empty set stays 0.
    for (int set = 0; set < 16; ++set) {
        for (int b = 0; b < 4; ++b) {
            if (set & (1 << b)) {
                keys.castling[set] ^= rights[b];
            }
        }
    }
    for (auto& k : keys.en_passant) {
        k = splitmix(state);
    }
    return keys;
}

// The castling rights that stay when a piece leaves or lands on each square.
struct CastlingMasks {
    uint8_t keep[64];
    // Both ends of a move are masked, so one move can cost both sides a right: a rook going from
    // h1 (7) to h8 (63) ends White's short castling and Black's.
    constexpr CastlingMasks() : keep{} {
        for (auto& k : keep) {
            k = 15;
        }
        keep[4]  = static_cast<uint8_t>(~(WHITE_SHORT | WHITE_LONG) & 15);
        keep[7]  = static_cast<uint8_t>(~WHITE_SHORT & 15);
        keep[0]  = static_cast<uint8_t>(~WHITE_LONG & 15);
        keep[60] = static_cast<uint8_t>(~(BLACK_SHORT | BLACK_LONG) & 15);
        keep[63] = static_cast<uint8_t>(~BLACK_SHORT & 15);
        keep[56] = static_cast<uint8_t>(~BLACK_LONG & 15);
    }
};
constexpr CastlingMasks CASTLING_MASKS;

// Text such as "-" or "e9" gives NO_SQUARE, while "e3" gives 4 + 8 * 2 = 20.
int square_of_text(const std::string& text) {
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') {
        return NO_SQUARE;
    }
    return (text[0] - 'a') + 8 * (text[1] - '1');
}

}  // namespace

// Ready before any run-time initializer, so boards may be set up during start-up.
constinit const ZobristKeys ZOBRIST = make_keys();

// Returns attackers of both sides, so callers mask by side. Pawns are looked up in reverse: a
// white pawn on e4 would attack d5 and f5, the squares from which black pawns attack e4.
// `occupied` only decides where sliding rays stop; a piece left out of it still counts as an
// attacker.
Bitboard Board::attackers_to(int square, Bitboard occupied) const {
    return (pawn_attacks(WHITE, square) & pieces(BLACK, PAWN)) |
           (pawn_attacks(BLACK, square) & pieces(WHITE, PAWN)) |
           (knight_attacks(square) & type_bb_[KNIGHT]) | (king_attacks(square) & type_bb_[KING]) |
           (rook_attacks(square, occupied) & (type_bb_[ROOK] | type_bb_[QUEEN])) |
           (bishop_attacks(square, occupied) & (type_bb_[BISHOP] | type_bb_[QUEEN]));
}

// Unlike attackers_to() this stops at the first hit, and the sliding lookups come last.
bool Board::attacked_by(int by, int square, Bitboard occupied) const {
    const Bitboard theirs = side_bb_[by];
    return (pawn_attacks(by ^ 1, square) & theirs & type_bb_[PAWN]) ||
           (knight_attacks(square) & theirs & type_bb_[KNIGHT]) ||
           (king_attacks(square) & theirs & type_bb_[KING]) ||
           (rook_attacks(square, occupied) & theirs & (type_bb_[ROOK] | type_bb_[QUEEN])) ||
           (bishop_attacks(square, occupied) & theirs & (type_bb_[BISHOP] | type_bb_[QUEEN]));
}

// The castling rights left after a move of a `type` piece from `from` to `to`.
uint8_t Board::rights_after(int from, int to, int type) const {
    // The fixed masks hold only for the standard king and rook squares, so Chess960 boards take
    // the other way.
    return castle_files_ == 0 ? castling_ & CASTLING_MASKS.keep[from] & CASTLING_MASKS.keep[to]
                              : castling_ & rights_kept_960(from, to, type);
}

// Most moves take nothing or take on their destination, and promote, castle and take en
// passant never: those are made here, with the key and placement kept in registers and the
// piece record written last.
void Board::play(FastMove m) {
    const int from = move_from(m), to = move_to(m), us = side_;
    const uint8_t code = squares_[from], taken = squares_[to];
    const int type     = code & TYPE_MASK;
    // In Chess960 castling is given as the king moving onto its own rook, since the king may
    // travel one square or none. Otherwise a king move of two files, such as e1 (4) to g1 (6),
    // marks it.
    const bool castles = type == KING && (castle_files_ != 0 ? (side_bb_[us] & bit(to)) != 0
                                                             : to - from == 2 || from - to == 2);
    // A pawn reaches ep_ only by capturing: the enemy pawn that passed it stands on the square a
    // push would come from.
    if (castles || move_promotion(m) != 0 || (type == PAWN && to == ep_)) {
        play_special(m, type);
    } else {
        uint64_t key = key_ ^ ZOBRIST.side ^ ZOBRIST.piece[code][from] ^ ZOBRIST.piece[code][to];
        if (ep_ != NO_SQUARE) {
            key ^= ZOBRIST.en_passant[ep_ & 7];
        }
        PackedScore placement =
            placement_ + PACKED_PLACEMENT.of(code, to) - PACKED_PLACEMENT.of(code, from);
        // One xor clears `from` and sets `to`. When a piece takes its own kind, `to` was already
        // set in type_bb_ and is cleared here; the xor for the taken piece below sets it again, so
        // both are needed.
        const Bitboard both = bit(from) | bit(to);
        type_bb_[type] ^= both;
        side_bb_[us] ^= both;
        fifty_ = type == PAWN ? 0 : static_cast<uint8_t>(fifty_ + 1);
        if (taken != EMPTY) {
            key ^= ZOBRIST.piece[taken][to];
            placement -= PACKED_PLACEMENT.of(taken, to);
            type_bb_[taken & TYPE_MASK] ^= bit(to);
            side_bb_[us ^ 1] ^= bit(to);
            fifty_ = 0;
        }
        ep_ = NO_SQUARE;
        // Only a double push gives 16: e2 (12) to e4 (28). The square passed is e3 (20), and it is
        // recorded only if an enemy pawn on d4 or f4 attacks it. Otherwise equal positions would
        // get different keys.
        if (type == PAWN && (to ^ from) == 16 &&
            (pawn_attacks(us, (from + to) / 2) & pieces(us ^ 1, PAWN))) {
            ep_ = static_cast<uint8_t>((from + to) / 2);
            key ^= ZOBRIST.en_passant[to & 7];
        }
        // Rights can only be lost, so once none are left the lookups are skipped.
        if (castling_ != 0) {
            const uint8_t kept = rights_after(from, to, type);
            key ^= ZOBRIST.castling[castling_] ^ ZOBRIST.castling[kept];
            castling_ = kept;
        }
        if (type == KING) {
            king_[us] = static_cast<uint8_t>(to);
        }
        key_           = key;
        placement_     = placement;
        side_          = static_cast<uint8_t>(us ^ 1);
        squares_[from] = EMPTY;
        squares_[to]   = code;
    }
    // Kings give no check: only the other four kinds are looked for.
    const int king      = king_[side_];
    const Bitboard mine = side_bb_[us];
    const Bitboard occ  = occupied();
    // Looking from the king over the new occupancy also finds discovered checks and checks by a
    // castled rook. The type sets hold both colours, so the result is masked with the mover's
    // pieces.
    checkers_ =
        ((pawn_attacks(side_, king) & type_bb_[PAWN]) | (knight_attacks(king) & type_bb_[KNIGHT]) |
         (bishop_attacks(king, occ) & (type_bb_[BISHOP] | type_bb_[QUEEN])) |
         (rook_attacks(king, occ) & (type_bb_[ROOK] | type_bb_[QUEEN]))) &
        mine;
}

// Castling, promotions and en passant, square by square; the side to move switches.
void Board::play_special(FastMove m, int type) {
    const int from = move_from(m), to = move_to(m), us = side_;
    // The old rights leave the key here, while castling_ still holds them; the new ones enter at
    // the end.
    key_ ^= ZOBRIST.castling[castling_] ^ ZOBRIST.side;
    if (ep_ != NO_SQUARE) {
        key_ ^= ZOBRIST.en_passant[ep_ & 7];
    }
    // Kept because ep_ is cleared before the branch below has to tell en passant from promotion.
    const int old_ep = ep_;
    ep_              = NO_SQUARE;
    ++fifty_;
    if (type == KING && castle_files_ != 0) {
        castle_960(from, to);
    } else if (type == KING) {
        // The rook starts in the corner and lands midway along the king's path: e1 to g1 brings it
        // from 7 to 5, e1 to c1 from 0 to 3.
        const int rook_from = to > from ? from + 3 : from - 4;
        relocate(from, to);
        relocate(rook_from, (from + to) / 2);
    } else {
        // The square must be emptied before the pawn is put there. In en passant it is empty
        // already, as the victim stands elsewhere.
        if (squares_[to] != EMPTY) {
            remove(to);
        }
        relocate(from, to);
        fifty_ = 0;
        // No promotion can match, as ep_ lies on the third or sixth rank. After e5 takes d6 (43),
        // the pawn on d5 (35) goes.
        if (to == old_ep) {
            remove(us == WHITE ? to - 8 : to + 8);
        } else {
            // The pawn has already moved to the last rank, so it is taken off again and replaced
            // by the new piece in the mover's colour.
            remove(to);
            put(to, static_cast<uint8_t>(colour_part(us) | move_promotion(m)));
        }
    }
    // `to` matters here too: a pawn promoting by capture on h8 ends Black's short castling.
    castling_ = rights_after(from, to, type);
    key_ ^= ZOBRIST.castling[castling_];
    side_ = static_cast<uint8_t>(us ^ 1);
}

// Passes the turn. Clearing the checkers is right because in a legal position the side that was
// not to move is not in check. En passant lapses as it does after a move.
void Board::play_null() {
    key_ ^= ZOBRIST.side;
    if (ep_ != NO_SQUARE) {
        key_ ^= ZOBRIST.en_passant[ep_ & 7];
        ep_ = NO_SQUARE;
    }
    ++fifty_;
    side_ ^= 1;
    checkers_ = 0;
}

// The side key is present only when Black is to move, so each turn toggles it.
uint64_t Board::compute_key() const {
    uint64_t key = ZOBRIST.castling[castling_] ^ (side_ == BLACK ? ZOBRIST.side : 0);
    if (ep_ != NO_SQUARE) {
        key ^= ZOBRIST.en_passant[ep_ & 7];
    }
    for (int s = 0; s < 64; ++s) {
        if (squares_[s] != EMPTY) {
            key ^= ZOBRIST.piece[squares_[s]][s];
        }
    }
    return key;
}

bool Board::finish_setup(int fifty) {
    // The attack lookups below need the tables, and a board may be set up by an initializer that
    // runs before theirs.
    ensure_tables();
    // The counter has eight bits: 300 becomes 255 here, where a bare cast would give 44.
    fifty_ = static_cast<uint8_t>(std::clamp(fifty, 0, 255));
    for (int side = 0; side < 2; ++side) {
        // The checks below rely on one king for each side, so this test comes first.
        if (count(pieces(side, KING)) != 1) {
            return false;
        }
    }
    if (type_bb_[PAWN] & (RANK_1 | RANK_8)) {
        return false;
    }
    // A right stays when its king and rook stand where it castles from.
    for (int i = 0; i < 4; ++i) {
        // Rights run white short, white long, black short, black long, so i / 2 is the side and an
        // even i is short. The home squares start at 0 or 56.
        const int side = i / 2, home = side == WHITE ? 0 : 56, king = king_[side];
        const int rook     = castle_rook_square(i);
        // In Chess960 the king may stand anywhere on its home rank, but the short rook must be to
        // its right and the long rook to its left.
        const bool king_ok = castle_files_ != 0
                                 ? (king & 56) == home && (rook > king) == (i % 2 == 0)
                                 : king == home + 4;
        if (!king_ok || squares_[rook] != (colour_part(side) | ROOK)) {
            castling_ &= static_cast<uint8_t>(~(1 << i));
        }
    }
    const int ep = ep_;
    // Cleared first, so a square that fails the tests below leaves none behind.
    ep_          = NO_SQUARE;
    if (ep != NO_SQUARE) {
        const int pawn_square = side_ == WHITE ? ep - 8 : ep + 8;
        // With White to move, e6 (44) needs a black pawn on e5 (36). The rank test comes first and
        // keeps pawn_square on the board before squares_ is read with it.
        const bool fits       = (ep >> 3) == (side_ == WHITE ? 5 : 2) && squares_[ep] == EMPTY &&
                          squares_[pawn_square] == (colour_part(side_ ^ 1) | PAWN);
        // The same rule as in play(), so a position set up and the same one reached by moves get
        // equal keys.
        if (fits && (pawn_attacks(side_ ^ 1, ep) & pieces(side_, PAWN))) {
            ep_ = static_cast<uint8_t>(ep);
        }
    }
    // Computed only after castling and en passant are trimmed, as both are part of it.
    key_ = compute_key();
    if (attacked_by(side_, king_[side_ ^ 1], occupied())) {
        return false;  // the side not to move would stand in check
    }
    checkers_ = attackers_to(king_[side_], occupied()) & side_bb_[side_ ^ 1];
    return true;
}

// A false result can leave the board partly filled, so callers must not use it then. The first
// four fields are required; a missing or unreadable halfmove count becomes 0, and the move number
// is not read.
bool Board::set_fen(const std::string& fen) {
    *this = Board{};
    std::istringstream in(fen);
    std::string placement, side, rights, ep;
    if (!(in >> placement >> side >> rights >> ep) || (side != "w" && side != "b")) {
        return false;
    }
    int fifty = 0;
    if (!(in >> fifty)) {
        fifty = 0;
    }
    int file = 0, rank = 7;
    for (const char c : placement) {
        if (c == '/') {
            file = 0;
            if (--rank < 0) {
                return false;
            }
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const int code = piece_code_of_letter(c);
            // The file is tested before the piece is placed, since a ninth piece in a row would
            // land on the next rank.
            if (code < 0 || file > 7) {
                return false;
            }
            put(rank * 8 + file++, static_cast<uint8_t>(code));
        }
        // A full row ends at exactly 8, as after "p7"; only more than that fails.
        if (file > 8) {
            return false;
        }
    }
    side_ = side == "b" ? BLACK : WHITE;
    read_castling(rights);
    ep_ = static_cast<uint8_t>(square_of_text(ep));
    return finish_setup(fifty);
}

bool Board::set_position(const Position& pos) {
    *this = Board{};
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = pos.board[s];
        const int type     = code & TYPE_MASK;
        // A piece needs a known type, exactly one colour and no other bits. Its code and square
        // number are then used unchanged.
        if (type >= PAWN && type <= KING && (code & COLOUR_MASK) != 0 &&
            (code & COLOUR_MASK) != COLOUR_MASK && (code & ~(COLOUR_MASK | TYPE_MASK)) == 0) {
            put(s, code);
        } else if (code != EMPTY) {
            return false;
        }
    }
    side_     = pos.side_to_move & 1;
    castling_ = static_cast<uint8_t>((pos.white_castle_right == 1 ? WHITE_SHORT : 0) |
                                     (pos.white_castle_left == 1 ? WHITE_LONG : 0) |
                                     (pos.black_castle_right == 1 ? BLACK_SHORT : 0) |
                                     (pos.black_castle_left == 1 ? BLACK_LONG : 0));
    if (pos.castling_960) {
        castle_files_ = CHESS960_CASTLING;
        // Each rook file takes three bits: files 7, 0, 7, 0 pack to 7 + (7 << 6) = 455. The flag
        // keeps the field nonzero even when all four files are 0.
        for (int i = 0; i < 4; ++i) {
            castle_files_ |= static_cast<uint16_t>((pos.castle_rook_file[i] & 7) << (3 * i));
        }
    }
    const int file = pos.en_passant_file;
    // Only the file is given, so the rank follows from the side to move: file 4 is e6 (44) for
    // White and e3 (20) for Black. finish_setup() drops it if no capture fits.
    ep_            = file >= 0 && file < 8 ? static_cast<uint8_t>(file + (side_ == WHITE ? 40 : 16))
                                           : static_cast<uint8_t>(NO_SQUARE);
    return finish_setup(pos.fifty_move_counter);
}

std::string Board::fen() const {
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const uint8_t code = squares_[rank * 8 + file];
            if (code == EMPTY) {
                ++empty;
                continue;
            }
            // A run of empty squares is written before the piece that ends it, and once more after
            // the row for a run that reaches the edge.
            if (empty > 0) {
                text += static_cast<char>('0' + empty);
                empty = 0;
            }
            const char letter = PIECE_FACTS[code & TYPE_MASK].letter;
            text += (code & BLACK_PART) ? static_cast<char>(letter + ('a' - 'A')) : letter;
        }
        if (empty > 0) {
            text += static_cast<char>('0' + empty);
        }
        text += rank > 0 ? "/" : "";
    }
    text += side_ == WHITE ? " w " : " b ";
    const char* letters = "KQkq";
    std::string rights;
    for (int b = 0; b < 4; ++b) {
        if (castling_ & (1 << b)) {
            // Chess960 rights by their rook's file (Shredder-FEN).
            const char file = static_cast<char>((b < 2 ? 'A' : 'a') + (castle_rook_square(b) & 7));
            rights += castle_files_ != 0 ? file : letters[b];
        }
    }
    text += rights.empty() ? "-" : rights;
    text += ' ';
    // A bare square number reads as a move from that square, so the first two characters are its
    // name.
    text += ep_ == NO_SQUARE ? std::string("-") : fast_move_text(ep_).substr(0, 2);
    // The board keeps no move number, so 1 is always written.
    return text + " " + std::to_string(fifty_) + " 1";
}

// Gives text such as e2e4, with a letter added for a promotion. Chess960 castling shows the rook's
// square as the destination, because the move is stored that way.
std::string fast_move_text(FastMove m) {
    std::string text;
    text += static_cast<char>('a' + (move_from(m) & 7));
    text += static_cast<char>('1' + (move_from(m) >> 3));
    text += static_cast<char>('a' + (move_to(m) & 7));
    text += static_cast<char>('1' + (move_to(m) >> 3));
    if (move_promotion(m) != 0) {
        text += PIECE_FACTS[move_promotion(m)].promotion_letter;
    }
    return text;
}

}  // namespace full
