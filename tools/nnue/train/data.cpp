// Reading training positions from text lines and packed records.
#include "data.h"

#include "../packed_position.h"
#include "strong/nnue/network_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <fstream>
#include <thread>

namespace nnue_train {

namespace {

// Returns a view into the caller's characters, so nothing is copied. The carriage return is
// dropped at the back only, which lets files with CRLF line ends parse like the others.
std::string_view trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) {
        v.remove_prefix(1);
    }
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) {
        v.remove_suffix(1);
    }
    return v;
}

void parse_range(std::string_view text, std::vector<Sample>& out, LoadStats& stats) {
    while (!text.empty()) {
        const std::size_t nl        = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        // For a last line without a newline, nl is npos: substr above took the whole rest, and nl
        // + 1 would wrap to 0 and loop forever, so the text is emptied instead.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (trim(line).empty()) {
            continue;
        }
        Sample s;
        if (parse_line(line, s)) {
            out.push_back(s);
            ++stats.accepted;
        } else {
            if (stats.rejected == 0) {
                // Copied into a string because the view points into a block buffer that load_text
                // reuses.
                stats.first_rejected = std::string(line.substr(0, 200));
            }
            ++stats.rejected;
        }
    }
}

// Parses complete lines of `text` on `threads` threads, appending in file order.
void parse_parallel(std::string_view text, int threads, std::vector<Sample>& out,
                    LoadStats& stats) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (int t = 0; t < threads && begin < text.size(); ++t) {
        // Nominal cuts are even: 100 bytes on 4 threads give 25, 50, 75 and 100. Each cut then
        // moves forward past the next newline so no line is split. threads must be at least 1, or
        // no part is made.
        std::size_t end = t == threads - 1 ? text.size() : text.size() * (t + 1) / threads;
        // A long line can push begin past the next nominal cut; without this, end - begin would
        // wrap around.
        end             = std::max(end, begin);
        if (end < text.size()) {
            const std::size_t nl = text.find('\n', end);
            end                  = nl == std::string_view::npos ? text.size() : nl + 1;
        }
        parts.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    // Both vectors get their full size before any thread starts, so each worker writes to its own
    // slot and no lock is needed.
    std::vector<std::vector<Sample>> results(parts.size());
    std::vector<LoadStats> part_stats(parts.size());
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < parts.size(); ++t) {
        // t is captured by value because the loop goes on changing it; the rest is captured by
        // reference and outlives the workers, which are joined below.
        workers.emplace_back([&, t] {
            results[t].reserve(parts[t].size() / 60);
            parse_range(parts[t], results[t], part_stats[t]);
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    for (std::size_t t = 0; t < parts.size(); ++t) {
        out.insert(out.end(), results[t].begin(), results[t].end());
        stats.accepted += part_stats[t].accepted;
        // Must be tested before this part's rejects are added, so that the kept line is the first
        // one in file order.
        if (stats.rejected == 0 && part_stats[t].rejected != 0) {
            stats.first_rejected = part_stats[t].first_rejected;
        }
        stats.rejected += part_stats[t].rejected;
    }
}

// Reads a file in large blocks. A last line without its newline may still be being written,
// so it is left out.
bool load_text(const std::string& path, int threads, std::size_t limit, std::vector<Sample>& out,
               LoadStats& stats) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    constexpr std::size_t kBlock = std::size_t{64} << 20;
    std::string buffer;
    std::string carry;
    // The limit counts samples already in out and is tested only between blocks, so the last block
    // can carry out past it.
    while (out.size() < limit) {
        // The partial line left from the previous block goes in front of the new bytes, which
        // makes it whole again.
        buffer                = carry;
        const std::size_t old = buffer.size();
        buffer.resize(old + kBlock);
        in.read(buffer.data() + old, static_cast<std::streamsize>(kBlock));
        buffer.resize(old + static_cast<std::size_t>(in.gcount()));
        const std::size_t last_nl = buffer.rfind('\n');
        if (last_nl == std::string::npos) {
            // Not one newline yet: the whole buffer is carried over and grows by another block on
            // the next turn.
            carry = buffer;
        } else {
            carry.assign(buffer, last_nl + 1);
            parse_parallel(std::string_view(buffer).substr(0, last_nl + 1), threads, out, stats);
        }
        // A read that comes up short sets the stream's fail state, so the final bytes are parsed
        // above before the loop ends.
        if (!in) {
            break;
        }
    }
    // Below the limit, the loop can only have ended with the input, so carry is the true tail of
    // the file. A tail of blanks is not counted.
    if (out.size() < limit && !trim(carry).empty()) {
        ++stats.unterminated;
    }
    return true;
}

// The trainer's sample of a packed record; false for a record that is not a position.
bool sample_of(const nnue_data::PackedPosition& p, Sample& out) {
    int board[64];
    if (!nnue_data::unpack(p, board) || p.side > 1 || p.result > 2) {
        return false;
    }
    Sample s;
    int k = 0, kings[2] = {0, 0};
    for (int square = 0; square < 64; ++square) {
        if (board[square] >= 0) {
            // The unpacked board holds colour in bit 3 and type in the low three bits, while a
            // sample uses colour * 6 + type. A black king is 13 here and becomes 11.
            const int colour = board[square] >> 3, type = board[square] & 7;
            kings[colour] += type == 5;
            // Two codes share a byte, the even k in the low half: k = 3 lands in the high half of
            // pieces[1]. The OR relies on pieces starting at zero.
            s.pieces[k / 2] |= static_cast<std::uint8_t>((colour * 6 + type) << (4 * (k & 1)));
            ++k;
        }
    }
    s.occupied = p.occupied;
    s.score    = p.score;
    s.stm      = p.side;
    s.result   = p.result;
    // Written even when the king count below fails, so callers may use out only after a true
    // return.
    out        = s;
    return kings[0] == 1 && kings[1] == 1;
}

// Packed records, read in large blocks; a last partial record is left out.
bool load_packed(const std::string& path, std::size_t limit, std::vector<Sample>& out,
                 LoadStats& stats) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<nnue_data::PackedPosition> block(std::size_t{1} << 20);
    while (out.size() < limit && in) {
        in.read(reinterpret_cast<char*>(block.data()),
                static_cast<std::streamsize>(block.size() * sizeof block[0]));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        // Adds one when the bytes read do not divide evenly into records.
        stats.unterminated += got % sizeof block[0] != 0;
        for (std::size_t i = 0; i < got / sizeof block[0] && out.size() < limit; ++i) {
            Sample sample;
            if (sample_of(block[i], sample)) {
                out.push_back(sample);
                ++stats.accepted;
            } else {
                if (stats.rejected == 0) {
                    // Until the first reject, the accepted count equals the zero-based record
                    // index, provided stats started empty: after three good records this says
                    // "record 3".
                    stats.first_rejected = "record " + std::to_string(stats.accepted);
                }
                ++stats.rejected;
            }
        }
    }
    return true;
}

}  // namespace

// Reads the board and side-to-move fields of a FEN; the other fields are not needed.
// Refuses anything that is not a plausible position (bad ranks, more than 32 pieces, not
// exactly one king per side).
bool parse_fen(std::string_view fen, Sample& out) {
    std::size_t i = 0;
    while (i < fen.size() && fen[i] == ' ') {
        ++i;
    }
    constexpr std::string_view kTypes = "pnbrqk";
    int codes[64];
    std::fill(std::begin(codes), std::end(codes), -1);
    // FEN starts at the eighth rank, so rank counts down from 7. Squares are rank * 8 + file, with
    // a1 = 0 and h8 = 63.
    int rank = 7, file = 0, count = 0, kings[2] = {0, 0};
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        const char ch = fen[i];
        if (ch == '/') {
            // A rank must fill exactly eight files before its slash, and no slash may follow the
            // first rank.
            if (file != 8 || rank == 0) {
                return false;
            }
            --rank;
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            file += ch - '0';
            if (file > 8) {
                return false;
            }
        } else {
            const int colour       = (ch >= 'a' && ch <= 'z') ? 1 : 0;
            // Adding 32 turns an ASCII capital into its small letter, 'N' (78) into 'n' (110).
            // Other characters end up outside kTypes and are refused.
            const std::size_t type = kTypes.find(colour ? ch : static_cast<char>(ch + 32));
            // The file test keeps the write to codes inside its rank, and the count test keeps the
            // packed pieces to 32.
            if (type == std::string_view::npos || file > 7 || count == 32) {
                return false;
            }
            kings[colour] += type == 5;
            codes[rank * 8 + file] = colour * 6 + static_cast<int>(type);
            ++file;
            ++count;
        }
    }
    if (rank != 0 || file != 8 || kings[0] != 1 || kings[1] != 1) {
        return false;
    }
    while (i < fen.size() && fen[i] == ' ') {
        ++i;
    }
    // The side field must be a single letter, followed by a space or the end of the text.
    if (i >= fen.size() || (fen[i] != 'w' && fen[i] != 'b') ||
        (i + 1 < fen.size() && fen[i + 1] != ' ')) {
        return false;
    }
    Sample s;
    s.stm = fen[i] == 'w' ? 0 : 1;
    int k = 0;
    // Pieces are packed by ascending square, not in FEN order, because decode pairs the k-th set
    // bit of occupied with the k-th code.
    for (int square = 0; square < 64; ++square) {
        if (codes[square] >= 0) {
            s.occupied |= std::uint64_t{1} << square;
            s.pieces[k / 2] |= static_cast<std::uint8_t>(codes[square] << (4 * (k & 1)));
            ++k;
        }
    }
    out = s;
    return true;
}

// The same position with the a-file and the h-file swapped (castling rights are not kept in
// a sample, so the mirror is as good a position as the original).
Sample mirrored_sample(const Sample& in) {
    int codes[64];
    std::fill(std::begin(codes), std::end(codes), -1);
    int k = 0;
    for (int square = 0; square < 64; ++square) {
        if ((in.occupied >> square) & 1) {
            // Flipping the low three bits mirrors the file: e1 (4) becomes d1 (3). Codes go
            // through a full board because mirroring reverses the piece order within a rank, so
            // they must be packed again.
            codes[square ^ 7] = (in.pieces[k / 2] >> (4 * (k & 1))) & 15;
            ++k;
        }
    }
    // The copy keeps side to move, score and result; the board fields are cleared before being
    // rebuilt with OR.
    Sample out   = in;
    out.occupied = 0;
    std::fill(std::begin(out.pieces), std::end(out.pieces), std::uint8_t{0});
    k = 0;
    for (int square = 0; square < 64; ++square) {
        if (codes[square] >= 0) {
            out.occupied |= std::uint64_t{1} << square;
            out.pieces[k / 2] |= static_cast<std::uint8_t>(codes[square] << (4 * (k & 1)));
            ++k;
        }
    }
    return out;
}

// One data line, "FEN | score | result"; false when it does not parse.
bool parse_line(std::string_view line, Sample& out) {
    const std::size_t bar1 = line.find('|');
    if (bar1 == std::string_view::npos) {
        return false;
    }
    const std::size_t bar2 = line.find('|', bar1 + 1);
    if (bar2 == std::string_view::npos || line.find('|', bar2 + 1) != std::string_view::npos) {
        return false;
    }
    Sample s;
    if (!parse_fen(line.substr(0, bar1), s)) {
        return false;
    }
    const std::string_view score = trim(line.substr(bar1 + 1, bar2 - bar1 - 1));
    long value                   = 0;
    const auto [end, ec] = std::from_chars(score.data(), score.data() + score.size(), value);
    // The end test refuses trailing text such as "35cp", and ec catches numbers too large for
    // long.
    if (ec != std::errc() || end != score.data() + score.size() || score.empty()) {
        return false;
    }
    // Clamped before narrowing, so 40000 is stored as 32000 rather than wrapping in 16 bits.
    s.score                       = static_cast<std::int16_t>(std::clamp(value, -32000L, 32000L));
    const std::string_view result = trim(line.substr(bar2 + 1));
    // Results are stored doubled, as 0, 1 or 2, the same range sample_of accepts.
    if (result == "1.0" || result == "1") {
        s.result = 2;
    } else if (result == "0.5" || result == "1/2") {
        s.result = 1;
    } else if (result == "0.0" || result == "0") {
        s.result = 0;
    } else {
        return false;
    }
    out = s;
    return true;
}

// Walks the set bits from the lowest square up, clearing one per step, with k counting along to
// find its code. Code 11 splits into colour 1 and type 5. Only the first count entries of each
// index row are written.
void decode(const Sample& s, Features& f) {
    int k = 0;
    for (std::uint64_t bits = s.occupied; bits != 0; bits &= bits - 1, ++k) {
        const int square = std::countr_zero(bits);
        const int code   = (s.pieces[k / 2] >> (4 * (k & 1))) & 15;
        const int colour = code >= 6 ? 1 : 0;
        const int type   = code - 6 * colour;
        f.index[0][k]    = nnue_format::feature(0, colour, type, square);
        f.index[1][k]    = nnue_format::feature(1, colour, type, square);
    }
    f.count = k;
}

bool load_file(const std::string& path, int threads, std::size_t limit, std::vector<Sample>& out,
               LoadStats& stats) {
    // The size test comes first because size() - 4 would wrap on a shorter path and compare would
    // throw. The match is case-sensitive, and any other ending is read as text. Only text uses
    // threads.
    const bool packed = path.size() >= 4 && path.compare(path.size() - 4, 4, ".bin") == 0;
    return packed ? load_packed(path, limit, out, stats)
                  : load_text(path, threads, limit, out, stats);
}

}  // namespace nnue_train
