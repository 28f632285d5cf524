// nnue-train: trains the small evaluation network (768 -> 2x256 SCReLU -> 1) from text samples
// and writes it in the quantized form the engine loads; also evaluates one position with the
// engine's exact integer arithmetic, to check the engine's own inference against.
//
//   nnue-train train --out NET.bin [options] DATA...
//   nnue-train eval NET.bin FEN
//
// Each data line reads "FEN | score | result": the score in centipawns and the result
// (1.0, 0.5 or 0.0) both from White's view. Lines that do not parse are skipped and counted.
// Standard library only; build with
//   g++ -std=c++20 -O3 -march=native -pthread tools/nnue/train.cpp -o nnue-train
#include <algorithm>
#include <barrier>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Network shape and file formats

constexpr int kInputs      = 768;  // per perspective: 2 colours (own/other) x 6 types x 64 squares
// Must stay a multiple of the 16 lanes forward_output works in. The value is written into both
// file formats, so a build with another size refuses files written by this one.
constexpr int kHidden      = 256;
constexpr float kEvalScale = 400.0f;  // out * 400 = centipawns from the side to move's view
// A weight of 1.98 quantizes to 505 at scale 255. An accumulator adds the bias and at most 32
// piece rows, so its size is at most 33 * 505 = 16665, well inside an int16.
constexpr float kClip      = 1.98f;   // |W1|, |b1|, |W2| stay below this so the int16s fit
constexpr int kQA          = 255;     // W1 and b1 quantization
constexpr int kQB          = 256;     // W2 quantization

// Both magics are eight bytes long, so run_train can tell from the start of a --resume file which
// of the two parsers to call.
constexpr char kNetMagic[8]        = {'Q', 'D', 'N', 'N', 'U', 'E', '0', '1'};
constexpr char kCheckpointMagic[8] = {'Q', 'D', 'N', 'N', 'C', 'K', '0', '1'};

// All parameters live in one flat float array so gradients and Adam can treat them alike.
constexpr std::size_t kW1     = 0;
// W1 is stored as 768 rows of 256 floats, one row per feature, so adding a piece reads one
// contiguous run. The offsets come to 196608 for b1, 196864 for W2 and 197376 for b2, which makes
// 197377 parameters in all.
constexpr std::size_t kB1     = kW1 + std::size_t{kInputs} * kHidden;
constexpr std::size_t kW2     = kB1 + kHidden;
constexpr std::size_t kB2     = kW2 + 2 * kHidden;
constexpr std::size_t kParams = kB2 + 1;

// Feature index of a piece (colour c, type t, square s with a1 = 0) for perspective p.
constexpr int feature_index(int p, int c, int t, int s) {
    // For Black, s ^ 56 flips the rank and keeps the file, so both sides see their own pieces from
    // their own first rank. A white pawn on e2 (s = 12) is 12 for White and 384 + 52 = 436 for
    // Black; a black pawn on e7 (s = 52) is 12 for Black. The same W1 rows thus serve both
    // perspectives, and eval_quantized relies on the same numbering.
    return (c == p ? 0 : 384) + 64 * t + (p == 0 ? s : s ^ 56);
}

// ---------------------------------------------------------------------------------------------
// Positions, stored compactly: occupancy plus one nibble (colour * 6 + type) per occupied
// square in square order. 32 bytes each.

struct Sample {
    // The nibble code is colour * 6 + type, so it runs from 0 to 11 (black king). PackedPosition
    // uses colour * 8 + type and puts result before side, so the two 32-byte records cannot be
    // copied into each other.
    std::uint64_t occupied  = 0;
    std::uint8_t pieces[16] = {};
    std::int16_t score      = 0;  // centipawns, White's view
    std::uint8_t stm        = 0;  // 0 White, 1 Black
    std::uint8_t result     = 0;  // 0 Black won, 1 draw, 2 White won
};
// The fields take 28 bytes and the alignment of the 64-bit member rounds that up to 32. Samples
// live only in memory, so the padding reaches no file.
static_assert(sizeof(Sample) == 32);

// Reads the board and side-to-move fields of a FEN; the other fields are not needed.
// Refuses anything that is not a plausible position (bad ranks, more than 32 pieces, not
// exactly one king per side).
bool parse_fen(std::string_view fen, Sample& out) {
    // The placement field runs from rank 8 down to rank 1, while squares count up from a1, so
    // pieces are first gathered in `codes` by square and packed in a second pass. `out` is written
    // only on success.
    std::size_t i = 0;
    while (i < fen.size() && fen[i] == ' ') {
        ++i;
    }
    constexpr std::string_view kTypes = "pnbrqk";
    int codes[64];
    std::fill(std::begin(codes), std::end(codes), -1);
    int rank = 7, file = 0, count = 0, kings[2] = {0, 0};
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        const char ch = fen[i];
        if (ch == '/') {
            // Each rank must add up to exactly eight files before the slash, and a slash after the
            // first rank would start a ninth one.
            if (file != 8 || rank == 0) {
                return false;
            }
            --rank;
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            // A digit skips empty squares. Reaching 8 is allowed here, since the next character
            // must then be a slash or the end of the field.
            file += ch - '0';
            if (file > 8) {
                return false;
            }
        } else {
            // Lower case is Black. Adding 32 turns an upper-case letter into its lower-case form
            // for the lookup, and any character that is not a piece letter then fails to be found.
            const int colour       = (ch >= 'a' && ch <= 'z') ? 1 : 0;
            const std::size_t type = kTypes.find(colour ? ch : static_cast<char>(ch + 32));
            // Testing `file` and `count` before storing keeps the write inside `codes` and the
            // later nibbles inside the 16 bytes of `pieces`.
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
    // The side must be a single letter followed by a space or the end of the text, so "w" and "w
    // KQkq -" pass and "white" does not.
    if (i >= fen.size() || (fen[i] != 'w' && fen[i] != 'b') ||
        (i + 1 < fen.size() && fen[i + 1] != ' ')) {
        return false;
    }
    Sample s;
    s.stm = fen[i] == 'w' ? 0 : 1;
    int k = 0;
    for (int square = 0; square < 64; ++square) {
        if (codes[square] >= 0) {
            s.occupied |= std::uint64_t{1} << square;
            // Piece k goes into byte k / 2, in the low nibble when k is even. `k` counts occupied
            // squares in rising order, the order decode walks the bits in, so no square has to be
            // stored with the piece.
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
    // Nibbles follow square order, and mirroring changes that order, so flipping the bitboard
    // alone would attach pieces to the wrong squares. A rook on a1 and a king on e1 (squares 0 and
    // 4) move to 7 and 3, and the king's nibble must then come first.
    int codes[64];
    std::fill(std::begin(codes), std::end(codes), -1);
    int k = 0;
    for (int square = 0; square < 64; ++square) {
        if ((in.occupied >> square) & 1) {
            // Flipping the low three bits turns file f into 7 - f and leaves the rank alone.
            codes[square ^ 7] = (in.pieces[k / 2] >> (4 * (k & 1))) & 15;
            ++k;
        }
    }
    // Copying the whole sample keeps score, side and result, which a left-right mirror does not
    // change; only the board fields are rebuilt.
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

// The carriage return is stripped at the end so that files with CRLF line ends parse. The result
// is a view into the caller's text and is valid only as long as that text.
std::string_view trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) {
        v.remove_prefix(1);
    }
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) {
        v.remove_suffix(1);
    }
    return v;
}

// One data line, "FEN | score | result"; false when it does not parse.
bool parse_line(std::string_view line, Sample& out) {
    // A line must hold exactly two bars; a third one rejects it, so extra columns are not silently
    // ignored.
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
    // The number must fill the whole field: "35" passes, while "35.5", "+35" and a value too large
    // for long are refused.
    if (ec != std::errc() || end != score.data() + score.size() || score.empty()) {
        return false;
    }
    // Large scores are clamped, not refused, so that they fit the int16: 40000 is kept as 32000.
    s.score                       = static_cast<std::int16_t>(std::clamp(value, -32000L, 32000L));
    const std::string_view result = trim(line.substr(bar2 + 1));
    // The codes 2, 1 and 0 are what target_of halves into 1, 0.5 and 0, so they must change
    // together.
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

// The position's features for both perspectives, indexed [perspective][piece].
struct Features {
    // Only the first `count` entries of each row are set; the rest are left uninitialized. 32
    // entries suffice because parse_fen refuses a board with more pieces.
    int count = 0;
    int index[2][32];
};

void decode(const Sample& s, Features& f) {
    int k = 0;
    // Clearing the lowest set bit on each round visits the squares from a1 upwards, so k meets the
    // nibbles in the order they were packed.
    for (std::uint64_t bits = s.occupied; bits != 0; bits &= bits - 1, ++k) {
        const int square = std::countr_zero(bits);
        const int code   = (s.pieces[k / 2] >> (4 * (k & 1))) & 15;
        const int colour = code >= 6 ? 1 : 0;
        const int type   = code - 6 * colour;
        f.index[0][k]    = feature_index(0, colour, type, square);
        f.index[1][k]    = feature_index(1, colour, type, square);
    }
    f.count = k;
}

// ---------------------------------------------------------------------------------------------
// Loading

struct LoadStats {
    // Blank lines are in neither counter. `unterminated` counts a file's last line that was left
    // out for lack of a newline, and `first_rejected` holds at most 200 characters of the first
    // bad line in file order.
    std::size_t accepted     = 0;
    std::size_t rejected     = 0;
    std::size_t unterminated = 0;
    std::string first_rejected;
};

// Works through `text` by cutting one line at a time off its front. `out` and `stats` must belong
// to the calling thread alone, as parse_parallel arranges by giving each worker its own pair.
void parse_range(std::string_view text, std::vector<Sample>& out, LoadStats& stats) {
    while (!text.empty()) {
        const std::size_t nl        = text.find('\n');
        const std::string_view line = text.substr(0, nl);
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
        // The even split gives only a target; the cut then moves past the next newline so that no
        // line is shared by two workers. With 100 bytes and 4 threads the first target is 25, and
        // a newline at 40 makes the part end at 41, where the second part begins.
        std::size_t end = t == threads - 1 ? text.size() : text.size() * (t + 1) / threads;
        // A long line can carry `begin` beyond the next target, and without this the part would
        // get a negative length. When lines are long there can be fewer parts than threads.
        end             = std::max(end, begin);
        if (end < text.size()) {
            const std::size_t nl = text.find('\n', end);
            end                  = nl == std::string_view::npos ? text.size() : nl + 1;
        }
        parts.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    std::vector<std::vector<Sample>> results(parts.size());
    std::vector<LoadStats> part_stats(parts.size());
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < parts.size(); ++t) {
        workers.emplace_back([&, t] {
            // This is only a guess at the number of lines, to spare some reallocation; the vector
            // still grows when it is too low.
            results[t].reserve(parts[t].size() / 60);
            parse_range(parts[t], results[t], part_stats[t]);
        });
    }
    // The parts are views into the caller's buffer and the results are local, so every worker must
    // have finished before anything is merged or returned.
    for (auto& w : workers) {
        w.join();
    }
    for (std::size_t t = 0; t < parts.size(); ++t) {
        out.insert(out.end(), results[t].begin(), results[t].end());
        stats.accepted += part_stats[t].accepted;
        // Parts are merged in file order, so the first part with a rejected line supplies the
        // example, whichever worker finished first.
        if (stats.rejected == 0 && part_stats[t].rejected != 0) {
            stats.first_rejected = part_stats[t].first_rejected;
        }
        stats.rejected += part_stats[t].rejected;
    }
}

// Reads a file in large blocks. A last line without its newline may still be being written,
// so it is left out.
bool load_file(const std::string& path, int threads, std::size_t limit, std::vector<Sample>& out,
               LoadStats& stats) {
    // `limit` applies to the size of `out`, which includes the positions of earlier files. It is
    // tested between blocks only, so `out` can end up longer than `limit` and the caller has to
    // cut it. False is returned only when the file cannot be opened.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    constexpr std::size_t kBlock = std::size_t{64} << 20;
    std::string buffer;
    std::string carry;
    while (out.size() < limit) {
        // The incomplete line left from the last block goes in front of the new one, so a line
        // across a block boundary is parsed whole.
        buffer                = carry;
        const std::size_t old = buffer.size();
        buffer.resize(old + kBlock);
        in.read(buffer.data() + old, static_cast<std::streamsize>(kBlock));
        // The last read is usually short; cutting the buffer to gcount drops the unread zero bytes
        // that resize put there.
        buffer.resize(old + static_cast<std::size_t>(in.gcount()));
        const std::size_t last_nl = buffer.rfind('\n');
        // A block without any newline is part of one long line, so the whole buffer is carried on
        // until a newline turns up.
        if (last_nl == std::string::npos) {
            carry = buffer;
        } else {
            carry.assign(buffer, last_nl + 1);
            parse_parallel(std::string_view(buffer).substr(0, last_nl + 1), threads, out, stats);
        }
        if (!in) {
            break;
        }
    }
    // When the limit stopped the loop, the carry is just the start of a line not yet read in full,
    // so it is not reported as unterminated.
    if (out.size() < limit && !trim(carry).empty()) {
        ++stats.unterminated;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Float network

struct Net {
    // The accessors are views into this one vector. The first 256 weights of W2 belong to the side
    // to move and the next 256 to its opponent, which is the order forward_output, train_one and
    // eval_quantized rely on.
    std::vector<float> p = std::vector<float>(kParams, 0.0f);

    float* w1() { return p.data() + kW1; }
    const float* w1() const { return p.data() + kW1; }
    float* b1() { return p.data() + kB1; }
    const float* b1() const { return p.data() + kB1; }
    float* w2() { return p.data() + kW2; }
    const float* w2() const { return p.data() + kW2; }
    float& b2() { return p[kB2]; }
    float b2() const { return p[kB2]; }
};

void init_net(Net& net, std::uint64_t seed) {
    // Both weight layers need random values: equal W1 columns would give units that learn the same
    // thing, and a zero W2 would pass no gradient back to W1 at first.
    std::mt19937_64 rng(seed);
    // About 30 pieces of +-0.03 around a bias of 0.3 keep the accumulators well inside (0, 1).
    std::uniform_real_distribution<float> w1(-0.03f, 0.03f);
    // The W1 range of 0.03 has a standard deviation of about 0.017, so 30 pieces move an
    // accumulator by about 0.095 around the bias of 0.3. It therefore starts mostly where the
    // activation has a slope.
    std::uniform_real_distribution<float> w2(-0.05f, 0.05f);
    for (std::size_t i = 0; i < std::size_t{kInputs} * kHidden; ++i) {
        net.w1()[i] = w1(rng);
    }
    for (int j = 0; j < kHidden; ++j) {
        net.b1()[j] = 0.3f;
    }
    for (int j = 0; j < 2 * kHidden; ++j) {
        net.w2()[j] = w2(rng);
    }
    net.b2() = 0.0f;
}

struct alignas(64) Accumulators {
    float acc[2][kHidden];  // by perspective: 0 White, 1 Black
};

// Computes both accumulators from scratch as the bias plus one W1 row per piece. The inputs are 0
// or 1, so the matrix product reduces to summing the rows of the features present.
void refresh(const Net& net, const Features& f, Accumulators& a) {
    for (int p = 0; p < 2; ++p) {
        float* acc = a.acc[p];
        std::memcpy(acc, net.b1(), sizeof(float) * kHidden);
        for (int k = 0; k < f.count; ++k) {
            const float* row = net.w1() + std::size_t(f.index[p][k]) * kHidden;
            for (int j = 0; j < kHidden; ++j) {
                acc[j] += row[j];
            }
        }
    }
}

// The clamp comes before the square, so negative inputs give 0 and do not turn positive: 0.5 gives
// 0.25, 1.3 gives 1 and -0.5 gives 0.
inline float screlu(float x) {
    const float c = std::clamp(x, 0.0f, 1.0f);
    return c * c;
}

// Output for the side to move `stm`, in units of 400 centipawns.
float forward_output(const Net& net, const Accumulators& a, int stm) {
    // Strict floating-point rules do not let the compiler reorder a single running sum. Sixteen
    // separate sums fix an order that fits vector registers, and they are added up only at the
    // end.
    constexpr int kLanes = 16;
    float sums[kLanes]   = {};
    const float* us      = a.acc[stm];
    const float* them    = a.acc[stm ^ 1];
    const float* w2      = net.w2();
    for (int j = 0; j < kHidden; j += kLanes) {
        for (int l = 0; l < kLanes; ++l) {
            sums[l] += screlu(us[j + l]) * w2[j + l] + screlu(them[j + l]) * w2[kHidden + j + l];
        }
    }
    float out = net.b2();
    for (float s : sums) {
        out += s;
    }
    return out;
}

inline float sigmoid(float x) {
    return 1.0f / (1.0f + std::exp(-x));
}

// Blends the two labels as winning chances from the side to move's view. With Black to move, a
// score of +200, a White win and lambda 0.5, the score part is sigmoid(-0.5) = 0.378 and the
// result part is 0, so the target is 0.189. Lambda 1 ignores the result altogether.
float target_of(const Sample& s, float lambda) {
    const float score_stm    = s.stm == 0 ? s.score : -float(s.score);
    const float result_white = 0.5f * s.result;
    const float result_stm   = s.stm == 0 ? result_white : 1.0f - result_white;
    return lambda * sigmoid(score_stm / kEvalScale) + (1.0f - lambda) * result_stm;
}

// Forward and backward for one position: adds d(squared error)/d(params) into `grad`, returns
// the squared error.
float train_one(const Net& net, const Sample& s, float lambda, float* grad) {
    // The gradient is added to what `grad` already holds, so the caller must start each batch with
    // zeros; the update loop in run_train clears the buffers as it reads them. `net` is only read,
    // so many workers can run this at once on separate buffers.
    Features f;
    decode(s, f);
    Accumulators a;
    refresh(net, f, a);
    const int stm    = s.stm;
    const float out  = forward_output(net, a, stm);
    const float pred = sigmoid(out);
    const float err  = pred - target_of(s, lambda);
    // This is the derivative of the squared error by the raw output: 2 * err from the square,
    // times pred * (1 - pred) from the sigmoid.
    const float g    = 2.0f * err * pred * (1.0f - pred);

    const float* w2 = net.w2();
    float* gw2      = grad + kW2;
    float* gb1      = grad + kB1;
    // Holds the derivative by each accumulator value, indexed by colour and not by us/them, so
    // that the W1 loop below can pair it with f.index[p].
    alignas(64) float delta[2][kHidden];
    for (int side = 0; side < 2; ++side) {
        const int p      = side == 0 ? stm : stm ^ 1;  // side 0 is "us", the first half of W2
        const float* acc = a.acc[p];
        const float* w   = w2 + side * kHidden;
        float* gw        = gw2 + side * kHidden;
        float* d         = delta[p];
        for (int j = 0; j < kHidden; ++j) {
            const float x = acc[j];
            const float c = std::clamp(x, 0.0f, 1.0f);
            gw[j] += g * c * c;
            // The slope of the squared clamp is 2x inside (0, 1) and 0 outside, so a unit that is
            // off or saturated passes nothing back. With g = 0.1, w = 0.04 and x = 0.5, d is 0.004
            // while the W2 weight's gradient grows by 0.1 * 0.25 = 0.025.
            d[j] = (x > 0.0f && x < 1.0f) ? 2.0f * g * w[j] * x : 0.0f;
            // Both perspectives start from the same bias vector, so its gradient collects the
            // deltas of both sides.
            gb1[j] += d[j];
        }
    }
    grad[kB2] += g;
    for (int p = 0; p < 2; ++p) {
        const float* d = delta[p];
        // Each active input is exactly 1, so the gradient of its row is the delta itself, and rows
        // of absent features are not touched.
        for (int k = 0; k < f.count; ++k) {
            float* row = grad + kW1 + std::size_t(f.index[p][k]) * kHidden;
            for (int j = 0; j < kHidden; ++j) {
                row[j] += d[j];
            }
        }
    }
    return err * err;
}

// The forward half of train_one, with the same target and error, so validation and training losses
// can be compared.
float predict_error(const Net& net, const Sample& s, float lambda) {
    Features f;
    decode(s, f);
    Accumulators a;
    refresh(net, f, a);
    const float err = sigmoid(forward_output(net, a, s.stm)) - target_of(s, lambda);
    return err * err;
}

// ---------------------------------------------------------------------------------------------
// Worker pool: the calling thread hands every worker the same job and waits for all of them.

class Pool {
  public:
    // The start and done barriers count the calling thread as well as the workers, hence threads +
    // 1; the inner one is for workers only.
    explicit Pool(int threads)
        : threads_(threads), start_(threads + 1), done_(threads + 1), inner_(threads) {
        for (int t = 0; t < threads_; ++t) {
            workers_.emplace_back([this, t] { loop(t); });
        }
    }
    ~Pool() {
        // The flag is set before the barrier is reached, so each worker sees it on waking and
        // returns without running a job or waiting at `done_`, where nobody would meet it.
        quit_ = true;
        start_.arrive_and_wait();
        for (auto& w : workers_) {
            w.join();
        }
    }
    Pool(const Pool&)            = delete;
    Pool& operator=(const Pool&) = delete;

    int size() const { return threads_; }

    // Blocks until every worker has finished, so a job may capture the caller's locals by
    // reference. It must be called from one thread at a time and not from inside a job, which
    // would wait for itself.
    void run(std::function<void(int)> job) {
        job_ = std::move(job);
        start_.arrive_and_wait();
        done_.arrive_and_wait();
    }

    // For use inside a job: waits until every worker reaches this point.
    void sync() { inner_.arrive_and_wait(); }

  private:
    void loop(int t) {
        for (;;) {
            start_.arrive_and_wait();
            // The barrier orders the caller's writes to `quit_` and `job_` before these reads,
            // which is why neither needs to be atomic or locked.
            if (quit_) {
                return;
            }
            job_(t);
            done_.arrive_and_wait();
        }
    }

    int threads_;
    std::barrier<> start_;
    std::barrier<> done_;
    std::barrier<> inner_;
    // All workers call this one object at the same time, each with its own index, so a job must
    // divide its work by that index.
    std::function<void(int)> job_;
    bool quit_ = false;
    std::vector<std::thread> workers_;
};

// ---------------------------------------------------------------------------------------------
// Adam

struct Adam {
    // `m` and `v` run parallel to Net::p, index by index. `steps` counts the updates made so far
    // and drives the bias correction, so it has to be saved and restored together with the
    // moments.
    std::vector<float> m = std::vector<float>(kParams, 0.0f);
    std::vector<float> v = std::vector<float>(kParams, 0.0f);
    std::uint64_t steps  = 0;
    float beta1          = 0.9f;
    float beta2          = 0.999f;
    float eps            = 1e-8f;
};

// ---------------------------------------------------------------------------------------------
// Files

void put_bytes(std::string& out, const void* data, std::size_t n) {
    out.append(static_cast<const char*>(data), n);
}

// Going through the unsigned type gives negative values a defined byte pattern, whatever the byte
// order of the machine: an int16 of -2 becomes FE FF. Only integers fit here; floats are first
// turned into their 32-bit pattern.
template <typename T> void put_le(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    U u     = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>(u & 0xff));
        u = static_cast<U>(u >> 8);
    }
}

// The inverse of put_le. It does not check bounds, so the callers compare the length of the data
// before reading.
template <typename T> T get_le(const unsigned char* in) {
    using U = std::make_unsigned_t<T>;
    U u     = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        u = static_cast<U>(u | (U(in[i]) << (8 * i)));
    }
    return static_cast<T>(u);
}

// Writes beside the target and renames over it, so that a run cut short while writing leaves the
// previous file whole. On failure the temporary file may remain.
bool write_atomically(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename; the explicit flush makes a late
        // write error, such as a full disk, show up in the check that follows.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

// Reports only a file that cannot be opened. A short one is caught later, since both parsers
// demand an exact length.
bool read_whole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The quantized network as the engine reads it.
struct QuantNet {
    // The layout matches Net. W1 and b1 are in units of 1/255, W2 in units of 1/256 and b2 in
    // units of 1/(255 * 256), the scale of their product.
    std::vector<std::int16_t> w1 = std::vector<std::int16_t>(std::size_t{kInputs} * kHidden);
    std::vector<std::int16_t> b1 = std::vector<std::int16_t>(kHidden);
    std::vector<std::int16_t> w2 = std::vector<std::int16_t>(2 * kHidden);
    std::int32_t b2              = 0;
};

// Rounds to the nearest step, so 0.3 at scale 255 becomes 77 (from 76.5). The clamp keeps the cast
// in range for any finite weight whose product fits a long.
std::int16_t quantize16(float x, int scale) {
    return static_cast<std::int16_t>(std::clamp(std::lround(x * scale), -32767L, 32767L));
}

QuantNet quantize(const Net& net) {
    QuantNet q;
    for (std::size_t i = 0; i < q.w1.size(); ++i) {
        q.w1[i] = quantize16(net.w1()[i], kQA);
    }
    for (int j = 0; j < kHidden; ++j) {
        q.b1[j] = quantize16(net.b1()[j], kQA);
    }
    for (int j = 0; j < 2 * kHidden; ++j) {
        q.w2[j] = quantize16(net.w2()[j], kQB);
    }
    // The bias is added to products of an activation and an output weight, so it carries both
    // scales: 0.1 becomes 6528. That needs 32 bits, and the product is formed in double to keep
    // its precision.
    q.b2 = static_cast<std::int32_t>(std::lround(double(net.b2()) * kQA * kQB));
    return q;
}

// Undoes quantize up to the rounding, which is lost for good: a run resumed from a network file
// starts from slightly different weights than one resumed from its checkpoint.
Net dequantize(const QuantNet& q) {
    Net net;
    for (std::size_t i = 0; i < q.w1.size(); ++i) {
        net.w1()[i] = float(q.w1[i]) / kQA;
    }
    for (int j = 0; j < kHidden; ++j) {
        net.b1()[j] = float(q.b1[j]) / kQA;
    }
    for (int j = 0; j < 2 * kHidden; ++j) {
        net.w2()[j] = float(q.w2[j]) / kQB;
    }
    net.b2() = float(double(q.b2) / (kQA * kQB));
    return net;
}

bool save_net(const std::string& path, const Net& net) {
    // The order is magic, hidden size, W1, b1, W2, b2, with no padding; parse_net and kNetFileSize
    // must follow any change to it.
    const QuantNet q = quantize(net);
    std::string bytes;
    put_bytes(bytes, kNetMagic, sizeof(kNetMagic));
    put_le<std::int32_t>(bytes, kHidden);
    for (std::int16_t v : q.w1) {
        put_le(bytes, v);
    }
    for (std::int16_t v : q.b1) {
        put_le(bytes, v);
    }
    for (std::int16_t v : q.w2) {
        put_le(bytes, v);
    }
    put_le(bytes, q.b2);
    return write_atomically(path, bytes);
}

// Comes to 12 header bytes, 2 * 197376 bytes of int16 values and 4 for b2, 394768 in all.
constexpr std::size_t kNetFileSize =
    8 + 4 + 2 * (std::size_t{kInputs} * kHidden + kHidden + 2 * kHidden) + 4;

bool parse_net(const std::string& bytes, QuantNet& q, std::string& error) {
    // The hidden size is checked before the file length, so a network of another shape is reported
    // as such and not as a file of odd size. All checks come before the first write to `q`, which
    // stays as it was on failure.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kNetMagic, 8) != 0) {
        error = "not a network file (bad magic)";
        return false;
    }
    const auto* in            = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::int32_t hidden = get_le<std::int32_t>(in + 8);
    if (hidden != kHidden) {
        error = "hidden size " + std::to_string(hidden) + ", this build expects " +
                std::to_string(kHidden);
        return false;
    }
    if (bytes.size() != kNetFileSize) {
        error = "file size " + std::to_string(bytes.size()) + ", expected " +
                std::to_string(kNetFileSize);
        return false;
    }
    std::size_t at = 12;
    for (auto& v : q.w1) {
        v = get_le<std::int16_t>(in + at);
        at += 2;
    }
    for (auto& v : q.b1) {
        v = get_le<std::int16_t>(in + at);
        at += 2;
    }
    for (auto& v : q.w2) {
        v = get_le<std::int16_t>(in + at);
        at += 2;
    }
    q.b2 = get_le<std::int32_t>(in + at);
    return true;
}

// Float parameters with Adam's moments, so a run can go on without loss of precision.
bool save_checkpoint(const std::string& path, const Net& net, const Adam& adam) {
    std::string bytes;
    put_bytes(bytes, kCheckpointMagic, sizeof(kCheckpointMagic));
    put_le<std::int32_t>(bytes, kHidden);
    put_le<std::uint64_t>(bytes, adam.steps);
    // The three arrays have the same length and are written one after the other; parse_checkpoint
    // reads them back in this order.
    for (const std::vector<float>* v : {&net.p, &adam.m, &adam.v}) {
        for (float x : *v) {
            // Storing the bit pattern brings each float back exactly, with no rounding through
            // text.
            put_le(bytes, std::bit_cast<std::uint32_t>(x));
        }
    }
    return write_atomically(path, bytes);
}

bool parse_checkpoint(const std::string& bytes, Net& net, Adam& adam, std::string& error) {
    // Comes to 20 header bytes and three arrays of 197377 floats, 2368544 in all. The magic is not
    // tested here, because run_train has already compared it to choose this parser.
    const std::size_t want = 8 + 4 + 8 + 3 * 4 * kParams;
    const auto* in         = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || get_le<std::int32_t>(in + 8) != kHidden) {
        error = "checkpoint of another hidden size";
        return false;
    }
    if (bytes.size() != want) {
        error = "checkpoint size " + std::to_string(bytes.size()) + ", expected " +
                std::to_string(want);
        return false;
    }
    adam.steps     = get_le<std::uint64_t>(in + 12);
    std::size_t at = 20;
    for (std::vector<float>* v : {&net.p, &adam.m, &adam.v}) {
        for (float& x : *v) {
            x = std::bit_cast<float>(get_le<std::uint32_t>(in + at));
            at += 4;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Integer evaluation exactly as the engine computes it.

struct EvalResult {
    // `sum` is in units of 1/(255 * 255 * 256), and `out_q` in units of 1/(255 * 256) after one
    // division by 255 and the addition of b2.
    std::int64_t sum        = 0;
    std::int64_t out_q      = 0;
    std::int64_t centipawns = 0;
};

EvalResult eval_quantized(const QuantNet& q, const Sample& s) {
    Features f;
    decode(s, f);
    // Sums are kept in 32 bits and narrowed to int16 afterwards, which gives the same value as
    // adding in wrapping int16 all along.
    std::int32_t acc[2][kHidden];
    for (int p = 0; p < 2; ++p) {
        for (int j = 0; j < kHidden; ++j) {
            acc[p][j] = q.b1[j];
        }
        for (int k = 0; k < f.count; ++k) {
            const std::int16_t* row = q.w1.data() + std::size_t(f.index[p][k]) * kHidden;
            for (int j = 0; j < kHidden; ++j) {
                acc[p][j] += row[j];
            }
        }
        // The engine keeps these in int16; with the clipped weights they cannot overflow.
        for (int j = 0; j < kHidden; ++j) {
            acc[p][j] = static_cast<std::int16_t>(acc[p][j]);
        }
    }
    EvalResult r;
    for (int side = 0; side < 2; ++side) {
        const std::int32_t* a = acc[side == 0 ? s.stm : s.stm ^ 1];
        for (int j = 0; j < kHidden; ++j) {
            // The clamp to 0..255 is the integer form of the clamp to 0..1 in screlu. With clipped
            // weights the total over 512 units can reach about 1.7e10, which is why the sum is 64
            // bits wide.
            const std::int64_t v = std::clamp(a[j], 0, kQA);
            r.sum += v * v * q.w2[side * kHidden + j];
        }
    }
    // One factor of 255 is divided out so that the sum matches the scale of b2. Both divisions
    // truncate toward zero, and multiplying by 400 first keeps the precision: an out_q of 16320 is
    // 16320 * 400 / 65280 = 100 centipawns.
    r.out_q      = r.sum / kQA + q.b2;
    r.centipawns = r.out_q * 400 / (kQA * kQB);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Command line

void usage() {
    std::fprintf(
        stderr,
        "usage:\n"
        "  nnue-train train --out NET.bin [options] DATA...\n"
        "      --epochs N         passes over the data (default 10)\n"
        "      --lr X             Adam learning rate (default 0.001)\n"
        "      --lr-decay X       learning rate factor after each epoch (default 0.9)\n"
        "      --cosine           cosine schedule from lr down to lr/100 over the run instead\n"
        "      --weight-decay X   AdamW decoupled weight decay (default 0)\n"
        "      --batch N          positions per step (default 16384)\n"
        "      --lambda X         weight of the score against the result (default 1)\n"
        "      --threads N        worker threads (default: all cores)\n"
        "      --seed N           initialization and shuffle seed (default 1)\n"
        "      --max-positions N  read at most N positions\n"
        "      --mirror           also train on each position mirrored from the a-file to the "
        "h-file\n"
        "      --resume FILE      start from a network (NET.bin) or checkpoint (NET.bin.ckpt)\n"
        "  nnue-train eval NET.bin FEN\n"
        "      the position's evaluation from the side to move's view, in the engine's integer\n"
        "      arithmetic and in floats\n");
}

// A zero in `threads` or `max_positions` means not given: the first becomes the number of cores,
// the second no limit.
struct TrainOptions {
    std::string out;
    std::string resume;
    std::vector<std::string> data;
    int epochs                = 10;
    double lr                 = 0.001;
    double lr_decay           = 0.9;
    bool cosine               = false;
    double weight_decay       = 0.0;
    std::size_t batch         = 16384;
    double lambda             = 1.0;
    int threads               = 0;
    std::uint64_t seed        = 1;
    std::size_t max_positions = 0;
    bool mirror               = false;  // also train on each position mirrored a-file to h-file
};

// The whole text must be used up by the number, so "0.1x" fails, and infinities and NaN are
// refused because they would spread through all the weights.
bool parse_number(const std::string& text, double& out) {
    char* end = nullptr;
    out       = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

// Being unsigned, the parse refuses "-1" as well as trailing text and values beyond 64 bits.
bool parse_count(const std::string& text, std::uint64_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool parse_train_options(int argc, char** argv, TrainOptions& o) {
    // Starts after the program name and the command. Options and data files may be mixed in any
    // order, and a repeated option keeps its last value.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            o.data.push_back(arg);
            continue;
        }
        // The two switches are handled before the code that takes a value, so they do not swallow
        // the argument after them.
        if (arg == "--cosine") {
            o.cosine = true;
            continue;
        }
        if (arg == "--mirror") {
            o.mirror = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", arg.c_str());
            return false;
        }
        const std::string value = argv[++i];
        double x                = 0;
        std::uint64_t n         = 0;
        // Each branch stores its value even when `ok` turns false; the check after the chain then
        // returns false, and run_train stops without using `o`.
        bool ok                 = true;
        if (arg == "--out") {
            o.out = value;
        } else if (arg == "--resume") {
            o.resume = value;
        } else if (arg == "--epochs") {
            ok       = parse_count(value, n) && n >= 1 && n <= 100000;
            o.epochs = int(n);
        } else if (arg == "--lr") {
            ok   = parse_number(value, x) && x > 0;
            o.lr = x;
        } else if (arg == "--lr-decay") {
            ok         = parse_number(value, x) && x > 0 && x <= 1;
            o.lr_decay = x;
        } else if (arg == "--weight-decay") {
            ok             = parse_number(value, x) && x >= 0 && x < 1;
            o.weight_decay = x;
        } else if (arg == "--batch") {
            ok      = parse_count(value, n) && n >= 1 && n <= (std::uint64_t{1} << 24);
            o.batch = n;
        } else if (arg == "--lambda") {
            ok       = parse_number(value, x) && x >= 0 && x <= 1;
            o.lambda = x;
        } else if (arg == "--threads") {
            ok        = parse_count(value, n) && n >= 1 && n <= 1024;
            o.threads = int(n);
        } else if (arg == "--seed") {
            ok     = parse_count(value, n);
            o.seed = n;
        } else if (arg == "--max-positions") {
            ok              = parse_count(value, n) && n >= 1;
            o.max_positions = n;
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "bad value for %s: %s\n", arg.c_str(), value.c_str());
            return false;
        }
    }
    if (o.out.empty()) {
        std::fprintf(stderr, "--out is required\n");
        return false;
    }
    if (o.data.empty()) {
        std::fprintf(stderr, "no data files given\n");
        return false;
    }
    if (o.threads == 0) {
        // hardware_concurrency may return 0 when the count is unknown, and the pool needs at least
        // one worker.
        o.threads = int(std::max(1u, std::thread::hardware_concurrency()));
    }
    return true;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string format_loss(double loss) {
    // validation_loss gives NaN when there are no validation positions, which happens with fewer
    // than 100 loaded.
    if (std::isnan(loss)) {
        return "n/a";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", loss);
    return text;
}

double validation_loss(Pool& pool, const Net& net, const std::vector<Sample>& samples,
                       float lambda) {
    if (samples.empty()) {
        return std::nan("");
    }
    std::vector<double> sums(pool.size(), 0.0);
    pool.run([&](int t) {
        // Consecutive shares meet exactly, since each end is computed as the next begin: 10
        // samples on 4 threads give 0-2, 2-5, 5-7 and 7-10.
        const std::size_t begin = samples.size() * t / pool.size();
        const std::size_t end   = samples.size() * (t + 1) / pool.size();
        double sum              = 0;
        for (std::size_t i = begin; i < end; ++i) {
            sum += predict_error(net, samples[i], lambda);
        }
        // Each worker adds up in a local and writes its own element once, so no lock is needed and
        // the workers do not contend for the same cache line in the loop.
        sums[t] = sum;
    });
    double total = 0;
    for (double s : sums) {
        total += s;
    }
    return total / double(samples.size());
}

int run_train(int argc, char** argv) {
    TrainOptions o;
    if (!parse_train_options(argc, argv, o)) {
        usage();
        return 2;
    }

    Net net;
    Adam adam;
    // The seeded weights are the starting point only without --resume; a resumed file replaces all
    // of them.
    init_net(net, o.seed);
    if (!o.resume.empty()) {
        std::string bytes, error;
        if (!read_whole(o.resume, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", o.resume.c_str());
            return 1;
        }
        bool ok = false;
        if (bytes.size() >= 8 && std::memcmp(bytes.data(), kCheckpointMagic, 8) == 0) {
            ok = parse_checkpoint(bytes, net, adam, error);
        } else {
            // A network file has no Adam state, so the moments stay zero and the step count starts
            // at 0, whereas a checkpoint restores all three.
            QuantNet q;
            ok = parse_net(bytes, q, error);
            if (ok) {
                net = dequantize(q);
            }
        }
        if (!ok) {
            std::fprintf(stderr, "%s: %s\n", o.resume.c_str(), error.c_str());
            return 1;
        }
        std::printf("resumed from %s\n", o.resume.c_str());
    }

    {
        // Refuse an unwritable output before the data are read.
        std::ofstream probe(o.out + ".tmp", std::ios::binary | std::ios::trunc);
        if (!probe) {
            std::fprintf(stderr, "cannot write %s.tmp\n", o.out.c_str());
            return 1;
        }
    }
    // The probe used the same name write_atomically will write to, so it tests the real path; the
    // empty file is removed again.
    std::filesystem::remove(o.out + ".tmp");

    // Load, keeping every 100th position for validation.
    const auto load_start   = std::chrono::steady_clock::now();
    const std::size_t limit = o.max_positions ? o.max_positions : SIZE_MAX;
    std::vector<Sample> all;
    for (const std::string& path : o.data) {
        if (all.size() >= limit) {
            break;
        }
        LoadStats stats;
        const std::size_t before = all.size();
        if (!load_file(path, o.threads, limit, all, stats)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu positions, %zu lines skipped", path.c_str(), all.size() - before,
                    stats.rejected);
        if (stats.unterminated) {
            std::printf(", unterminated last line left out");
        }
        std::printf("\n");
        if (stats.rejected) {
            std::printf("  first skipped: %s\n", stats.first_rejected.c_str());
        }
    }
    // load_file can overshoot by up to a block of positions, so the exact limit is applied here.
    if (all.size() > limit) {
        all.resize(limit);
    }
    // Indices 99, 199 and so on go to validation: 250 positions give 2 for validation and 248 for
    // training. The split depends only on file order, so the same input gives the same split.
    std::vector<Sample> train, valid;
    train.reserve(all.size() - all.size() / 100);
    valid.reserve(all.size() / 100 + 1);
    for (std::size_t i = 0; i < all.size(); ++i) {
        (i % 100 == 99 ? valid : train).push_back(all[i]);
    }
    // Swapping with an empty vector releases the memory, which clear() would keep while the copies
    // below grow.
    std::vector<Sample>().swap(all);
    // Mirroring comes after the split, so mirrored copies of the validation positions are not
    // added to the training set. `originals` is fixed first because the vector grows during the
    // loop.
    if (o.mirror) {
        const std::size_t originals = train.size();
        for (std::size_t i = 0; i < originals; ++i) {
            train.push_back(mirrored_sample(train[i]));
        }
    }
    std::printf("%zu training and %zu validation positions loaded in %.1f s\n", train.size(),
                valid.size(), seconds_since(load_start));
    // The shuffled order stores 32-bit indices, which sets the upper limit.
    if (train.empty() || train.size() > UINT32_MAX) {
        std::fprintf(stderr, "%zu training positions: cannot train\n", train.size());
        return 1;
    }

    Pool pool(o.threads);
    // One full gradient per worker, about 790 KB each, lets them all add without locks. The
    // buffers are zero here and the update loop leaves them zero after every batch.
    std::vector<std::vector<float>> grads(o.threads, std::vector<float>(kParams, 0.0f));
    // The alignment gives each worker's loss a cache line of its own.
    struct alignas(64) Slot {
        double loss = 0;
    };
    std::vector<Slot> losses(o.threads);

    // Rounds up, so the last batch may be short: 100000 positions in batches of 16384 make 7, the
    // last with 1696.
    const std::size_t batches_per_epoch = (train.size() + o.batch - 1) / o.batch;
    const std::uint64_t total_batches   = std::uint64_t(batches_per_epoch) * o.epochs;
    std::vector<std::uint32_t> order(train.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<std::uint32_t>(i);
    }
    // A generator apart from the one in init_net. It starts from the seed in every run, a resumed
    // one included, so the order of the data does not continue where an earlier run stopped.
    std::mt19937_64 shuffle_rng(o.seed ^ 0x9e3779b97f4a7c15ULL);

    const float lambda = float(o.lambda);
    std::printf("hidden %d, %d threads, batch %zu, lambda %.2f, %d epochs of %zu batches\n",
                kHidden, o.threads, o.batch, o.lambda, o.epochs, batches_per_epoch);
    std::printf("epoch 0: validation loss %s\n",
                format_loss(validation_loss(pool, net, valid, lambda)).c_str());
    std::fflush(stdout);

    const std::string checkpoint = o.out + ".ckpt";
    std::uint64_t batch_number   = 0;
    for (int epoch = 1; epoch <= o.epochs; ++epoch) {
        const auto epoch_start = std::chrono::steady_clock::now();
        auto last_report       = epoch_start;
        std::shuffle(order.begin(), order.end(), shuffle_rng);
        double epoch_loss = 0;
        // The first epoch uses the rate as given; with the defaults the third uses 0.001 * 0.81 =
        // 0.00081. The epoch number counts from the start of this run, not from a resumed one.
        double lr         = o.lr * std::pow(o.lr_decay, epoch - 1);
        for (std::size_t b = 0; b < batches_per_epoch; ++b, ++batch_number) {
            // The cosine rate is set per batch and replaces the epoch decay. It starts at lr,
            // passes 0.505 * lr halfway and ends just above lr / 100.
            if (o.cosine) {
                const double progress = double(batch_number) / double(total_batches);
                const double lo       = o.lr * 0.01;
                lr = lo + 0.5 * (o.lr - lo) * (1.0 + std::cos(3.14159265358979 * progress));
            }
            const std::size_t begin = b * o.batch;
            const std::size_t end   = std::min(begin + o.batch, train.size());
            const std::size_t n     = end - begin;
            // Must come before the step size: with a count of 0 the divisor 1 - beta1^0 would be
            // zero.
            ++adam.steps;
            // Folds Adam's bias correction for both moments into one factor, so the inner loop can
            // use m and v as they are. At step 1 it is sqrt(0.001) / 0.1, about 0.316 times the
            // rate.
            const float step_size =
                float(lr * std::sqrt(1.0 - std::pow(double(adam.beta2), double(adam.steps))) /
                      (1.0 - std::pow(double(adam.beta1), double(adam.steps))));
            const float decay = float(lr * o.weight_decay);
            // Divides by the real size of the batch, so a short last batch also gives a mean
            // gradient.
            const float inv_n = 1.0f / float(n);

            pool.run([&](int t) {
                // Each worker's share of the positions into its own gradient...
                float* grad          = grads[t].data();
                // The shares cover the batch without gap or overlap; with fewer positions than
                // workers some shares are empty, and those workers still take part in the update.
                const std::size_t lo = begin + n * t / o.threads;
                const std::size_t hi = begin + n * (t + 1) / o.threads;
                double loss          = 0;
                for (std::size_t i = lo; i < hi; ++i) {
                    loss += train_one(net, train[order[i]], lambda, grad);
                }
                losses[t].loss = loss;
                // Until here the workers read `net` and write only their own gradient. The wait is
                // needed because the next phase reads every worker's gradient and changes the
                // weights.
                pool.sync();
                // ...then each worker sums and applies its share of the parameters.
                const std::size_t p_lo = kParams * t / o.threads;
                const std::size_t p_hi = kParams * (t + 1) / o.threads;
                // The parameter ranges do not overlap, so the workers can write `net` and the
                // moments without locks.
                float* param           = net.p.data();
                float* m               = adam.m.data();
                float* v               = adam.v.data();
                const float b1 = adam.beta1, b2 = adam.beta2, eps = adam.eps;
                for (std::size_t i = p_lo; i < p_hi; ++i) {
                    float g = 0;
                    for (int k = 0; k < o.threads; ++k) {
                        g += grads[k][i];
                        // Clearing each entry right after reading it prepares the buffers for the
                        // next batch in the same pass over memory.
                        grads[k][i] = 0.0f;
                    }
                    g *= inv_n;
                    m[i]    = b1 * m[i] + (1.0f - b1) * g;
                    v[i]    = b2 * v[i] + (1.0f - b2) * g * g;
                    // The decay shrinks the parameter itself and stays out of `g`, so Adam's
                    // moments do not see it.
                    float x = param[i] - decay * param[i];
                    x -= step_size * m[i] / (std::sqrt(v[i]) + eps);
                    // Clamping after every step is what lets quantize and the int16 accumulators
                    // hold the result. b2, the last parameter, is exempt because it is stored in
                    // 32 bits.
                    param[i] = i < kB2 ? std::clamp(x, -kClip, kClip) : x;
                }
            });
            // The pool has returned, so the slots are no longer being written. Each loss was
            // measured with the weights from before its batch's update, so the epoch's figure is a
            // running average and not the loss of the final weights.
            for (const Slot& s : losses) {
                epoch_loss += s.loss;
            }
            if (seconds_since(last_report) >= 30.0) {
                last_report          = std::chrono::steady_clock::now();
                const double elapsed = seconds_since(epoch_start);
                std::printf("  epoch %d: %zu/%zu batches, loss %.6f, %.0f pos/s\n", epoch, b + 1,
                            batches_per_epoch, epoch_loss / double(end), double(end) / elapsed);
                std::fflush(stdout);
            }
        }
        // Taken before validation and saving, so the speed printed covers training alone.
        const double train_seconds = seconds_since(epoch_start);
        const double valid_loss    = validation_loss(pool, net, valid, lambda);
        // Both files are replaced after each epoch, whether or not the validation loss improved.
        // If the network cannot be written, the checkpoint is not attempted, and the run ends on
        // either failure.
        const bool saved           = save_net(o.out, net) && save_checkpoint(checkpoint, net, adam);
        std::printf("epoch %d: lr %.6g, train loss %.6f, validation loss %s, %.1f s, "
                    "%.0f pos/s%s\n",
                    epoch, lr, epoch_loss / double(train.size()), format_loss(valid_loss).c_str(),
                    train_seconds, double(train.size()) / train_seconds,
                    saved ? "" : ", SAVE FAILED");
        std::fflush(stdout);
        if (!saved) {
            std::fprintf(stderr, "cannot write %s\n", o.out.c_str());
            return 1;
        }
    }
    std::printf("saved %s (and checkpoint %s)\n", o.out.c_str(), checkpoint.c_str());
    return 0;
}

int run_eval(int argc, char** argv) {
    // Needs the network file and at least the first part of the FEN.
    if (argc < 4) {
        usage();
        return 2;
    }
    std::string bytes, error;
    if (!read_whole(argv[2], bytes)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    QuantNet q;
    if (!parse_net(bytes, q, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    // The FEN may come as one argument or as several.
    std::string fen = argv[3];
    for (int i = 4; i < argc; ++i) {
        fen += ' ';
        fen += argv[i];
    }
    Sample s;
    if (!parse_fen(fen, s)) {
        std::fprintf(stderr, "bad FEN: %s\n", fen.c_str());
        return 2;
    }
    const EvalResult r = eval_quantized(q, s);
    // The float line uses the same quantized weights turned back into floats, so it differs from
    // the integer line only through the truncating divisions, the final whole centipawn and float
    // rounding.
    const Net net      = dequantize(q);
    Features f;
    decode(s, f);
    Accumulators a;
    refresh(net, f, a);
    const float out = forward_output(net, a, s.stm);
    std::printf("side to move: %s\n", s.stm == 0 ? "white" : "black");
    std::printf("integer: %lld cp (sum %lld, out_q %lld)\n", static_cast<long long>(r.centipawns),
                static_cast<long long>(r.sum), static_cast<long long>(r.out_q));
    std::printf("float:   %.2f cp (out %.6f)\n", double(out) * kEvalScale, double(out));
    return 0;
}

}  // namespace

// Exit code 2 stands for a bad command line or FEN, 1 for a failure while reading, training or
// writing.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "train") == 0) {
        return run_train(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "eval") == 0) {
        return run_eval(argc, argv);
    }
    usage();
    return 2;
}
