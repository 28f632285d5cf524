// The evaluation network in use (the built-in one unless a file replaced it) and its integer
// inference (simd_accumulator.h, simd_output.h). The sums are 16-bit (scaled by 255), the output
// weights scaled by 256; the output is summed exactly, so the score is the same on every build.
// The output layer is the one of the position's material bucket (nnue_format::bucket_of).
#include "strong/nnue/network.h"

#include "strong/nnue/simd_accumulator.h"
#include "strong/nnue/simd_output.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// The network file, placed in the program by network_blob.cpp.
extern "C" const unsigned char quodrel_network_start[];
extern "C" const unsigned char quodrel_network_end[];

namespace full {

namespace {

namespace fmt = nnue_format;

struct Network {
    alignas(64) int16_t input_weights[NETWORK_INPUTS * NETWORK_HIDDEN];
    alignas(64) int16_t hidden_bias[NETWORK_HIDDEN];
    alignas(64) int16_t output_weights[NETWORK_BUCKETS][2 * NETWORK_HIDDEN];
    int32_t output_bias[NETWORK_BUCKETS] = {};
    bool ready                           = false;
};

// Reads the weights of a file that passed the checks, in the file's order.
void read_network(const unsigned char* data, Network& net) {
    std::memcpy(net.input_weights, data + fmt::W1_AT, sizeof net.input_weights);
    std::memcpy(net.hidden_bias, data + fmt::B1_AT, sizeof net.hidden_bias);
    std::memcpy(net.output_weights, data + fmt::W2_AT, sizeof net.output_weights);
    std::memcpy(net.output_bias, data + fmt::B2_AT, sizeof net.output_bias);
    net.ready = true;
}

// In static storage, so that reading it needs no allocation; the built-in network is read at
// start-up.
Network NET;
std::string NET_NAME = BUILT_IN_NETWORK_NAME;
[[maybe_unused]] const std::string NET_READ =
    use_network(built_in_network_file(), built_in_network_size(), BUILT_IN_NETWORK_NAME);

// Row of W1 for a piece code on a square, from each point of view (-1 for no piece).
struct FeatureTable {
    int16_t row[2][64][64];  // [view][code][square]
};

constexpr int NETWORK_TYPE[7] = {-1, 0, 3, 1, 2, 4, 5};  // by engine type: P R N B Q K

constexpr FeatureTable make_features() {
    FeatureTable t{};
    for (int view = 0; view < 2; ++view) {
        for (int code = 0; code < 64; ++code) {
            const int type   = code & TYPE_MASK;
            const int colour = (code & COLOUR_MASK) == BLACK_PART   ? BLACK
                               : (code & COLOUR_MASK) == WHITE_PART ? WHITE
                                                                    : -1;
            for (int sq = 0; sq < 64; ++sq) {
                t.row[view][code][sq] = -1;
                if (colour >= 0 && type >= PAWN && type <= KING) {
                    const int seen        = view == WHITE ? sq : sq ^ 56;
                    t.row[view][code][sq] = static_cast<int16_t>((colour == view ? 0 : 384) +
                                                                 64 * NETWORK_TYPE[type] + seen);
                }
            }
        }
    }
    return t;
}

constexpr FeatureTable FEATURES = make_features();

const int16_t* weights_of(int view, int code, int square) {
    return NET.input_weights + FEATURES.row[view][code][square] * NETWORK_HIDDEN;
}

}  // namespace

bool network_ready() {
    return NET.ready;
}

bool network_file_fits(const unsigned char* data, std::size_t size) {
    return fmt::check(data, size) == fmt::Fault::NONE;
}

std::string use_network(const unsigned char* data, std::size_t size, const std::string& name) {
    const fmt::Fault fault = fmt::check(data, size);
    if (fault != fmt::Fault::NONE) {
        return name + " is " + fmt::describe(fault) + "; the network in use stays";
    }
    read_network(data, NET);
    NET_NAME = name;
    return "";
}

std::string network_in_use() {
    return NET_NAME;
}

const unsigned char* built_in_network_file() {
    return quodrel_network_start;
}

std::size_t built_in_network_size() {
    return static_cast<std::size_t>(quodrel_network_end - quodrel_network_start);
}

void refresh_accumulator(const Board& board, Accumulator& acc) {
    for (int view = 0; view < 2; ++view) {
        const int16_t* rows[64];
        int count = 0;
        for (bb::Bitboard left = board.occupied(); left != 0 && count < 64; left &= left - 1) {
            const int sq  = bb::lowest(left);
            rows[count++] = weights_of(view, board.piece_on(sq), sq);
        }
        simd::update_sums<NETWORK_HIDDEN>(acc.values[view], NET.hidden_bias, rows, count, nullptr,
                                          0);
    }
}

void update_accumulator(const Board& parent, const Board& child, const Accumulator& from,
                        Accumulator& to) {
    // The squares whose piece differs: at most four (castling).
    bb::Bitboard changed =
        (parent.pieces(WHITE) ^ child.pieces(WHITE)) | (parent.pieces(BLACK) ^ child.pieces(BLACK));
    for (int type = PAWN; type <= KING; ++type) {
        changed |= parent.of_type(type) ^ child.of_type(type);
    }
    for (int view = 0; view < 2; ++view) {
        const int16_t* added[4];
        const int16_t* taken[4];
        int adds = 0, takes = 0;
        for (bb::Bitboard left = changed; left != 0 && adds < 4 && takes < 4; left &= left - 1) {
            const int sq = bb::lowest(left);
            if (parent.piece_on(sq) != EMPTY) {
                taken[takes++] = weights_of(view, parent.piece_on(sq), sq);
            }
            if (child.piece_on(sq) != EMPTY) {
                added[adds++] = weights_of(view, child.piece_on(sq), sq);
            }
        }
        int16_t* out      = to.values[view];
        const int16_t* in = from.values[view];
        if (adds == 1 && takes == 1) {  // a quiet move
            simd::update_sums<NETWORK_HIDDEN, 1, 1>(out, in, added, 1, taken, 1);
        } else if (adds == 1 && takes == 2) {  // a capture
            simd::update_sums<NETWORK_HIDDEN, 1, 2>(out, in, added, 1, taken, 2);
        } else {
            simd::update_sums<NETWORK_HIDDEN>(out, in, added, adds, taken, takes);
        }
    }
}

int network_score(const Accumulator& acc, const Board& board) {
    const int side   = board.side();
    const int bucket = fmt::bucket_of(bb::count(board.occupied()));
    const int16_t* w = NET.output_weights[bucket];
    const int64_t total =
        simd::squared_sum<NETWORK_HIDDEN>(acc.values[side], w) +
        simd::squared_sum<NETWORK_HIDDEN>(acc.values[side ^ 1], w + NETWORK_HIDDEN);
    return fmt::centipawns(total, NET.output_bias[bucket]);
}

int network_score(const Board& board) {
    if (!network_ready()) {
        return 0;
    }
    Accumulator acc;
    refresh_accumulator(board, acc);
    return network_score(acc, board);
}

}  // namespace full
