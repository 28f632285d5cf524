// Writing and reading the trainer's files, and the engine's integer arithmetic.
#include "export.h"

#include "strong/nnue/network_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace nnue_train {

namespace {

void put_bytes(std::string& out, const void* data, std::size_t n) {
    out.append(static_cast<const char*>(data), n);
}

// Shifts the value out low byte first, so files come out the same whatever the host's byte order:
// a 16-bit 0x0102 is written as 02 01. The unsigned twin of T keeps a negative value's shifts well
// defined, and get_le turns the bits back into the signed type.
template <typename T> void put_le(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    U u     = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>(u & 0xff));
        u = static_cast<U>(u >> 8);
    }
}

// The caller must already know that sizeof(T) bytes are there. Each byte is widened to U before
// the shift; left as a plain int, a shift by 32 or more for a 64-bit value would be undefined.
template <typename T> T get_le(const unsigned char* in) {
    using U = std::make_unsigned_t<T>;
    U u     = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        u = static_cast<U>(u | (U(in[i]) << (8 * i)));
    }
    return static_cast<T>(u);
}

// Only a complete temporary file is renamed over `path`, so a failed write leaves the previous
// file there as it was. The inner block closes the stream before the rename, which some systems
// refuse on an open file.
bool write_atomically(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes the buffered bytes out while the stream can still be tested. Left to the
        // destructor, a full disk would go unnoticed and a short file would be renamed into place.
        out.flush();
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

bool read_whole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::int16_t quantize16(float x, int scale) {
    // Rounds to nearest, then holds the result within a symmetric range, so -32768 never comes
    // out. With a scale of 64, 0.3 becomes 19 (from 19.2) and -600 becomes -32767 (from -38400).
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
    for (int b = 0; b < kBuckets; ++b) {
        for (int j = 0; j < 2 * kHidden; ++j) {
            q.w2[std::size_t(b) * 2 * kHidden + j] = quantize16(net.w2(b)[j], kQB);
        }
        // The output bias is scaled by both factors because eval_quantized adds it to a sum that
        // still carries kQA * kQB. The product is taken in double, as a float's 24-bit mantissa
        // could not hold every large value.
        q.b2[b] = static_cast<std::int32_t>(std::lround(double(net.b2(b)) * kQA * kQB));
    }
    return q;
}

// The loops after the first take their bounds from this build's constants and not from `q`.
// Callers therefore widen the network or test this_shape() before coming here.
Net dequantize(const QuantNet& q) {
    Net net;
    for (std::size_t i = 0; i < q.w1.size(); ++i) {
        net.w1()[i] = float(q.w1[i]) / kQA;
    }
    for (int j = 0; j < kHidden; ++j) {
        net.b1()[j] = float(q.b1[j]) / kQA;
    }
    for (int b = 0; b < kBuckets; ++b) {
        for (int j = 0; j < 2 * kHidden; ++j) {
            net.w2(b)[j] = float(q.w2[std::size_t(b) * 2 * kHidden + j]) / kQB;
        }
        net.b2(b) = float(double(q.b2[b]) / (kQA * kQB));
    }
    return net;
}

bool widen(const QuantNet& from, std::uint64_t seed, QuantNet& to, std::string& error) {
    // An equal hidden size is accepted, so a network already of this shape passes through as a
    // plain copy. Several buckets must match in number, because only a single output layer can be
    // handed to all of them.
    if (from.hidden > kHidden || (from.buckets != 1 && from.buckets != kBuckets)) {
        error = "a network of " + std::to_string(from.hidden) + " hidden and " +
                std::to_string(from.buckets) + " buckets does not fit " + std::to_string(kHidden) +
                " and " + std::to_string(kBuckets);
        return false;
    }
    Net fresh;
    init_net(fresh, seed);
    // Starting from a quantized fresh network gives the added neurons their random input weights
    // and their biases; the copies below then overwrite the old neurons' places.
    to              = quantize(fresh);
    const int old_h = from.hidden;
    // The row length changes, so each feature's row is moved on its own. Going from 32 to 64
    // hidden neurons, feature 3 moves from offset 96 to offset 192.
    for (int i = 0; i < kInputs; ++i) {
        std::copy_n(from.w1.begin() + std::ptrdiff_t(i) * old_h, old_h,
                    to.w1.begin() + std::ptrdiff_t(i) * kHidden);
    }
    std::copy_n(from.b1.begin(), old_h, to.b1.begin());
    for (int b = 0; b < kBuckets; ++b) {
        const int old_b = from.buckets == 1 ? 0 : b;
        // Each bucket holds two rows, one per perspective, and the second starts at a different
        // offset in the two networks, so the rows cannot be copied as one block.
        for (int side = 0; side < 2; ++side) {
            const auto old_row = from.w2.begin() + std::ptrdiff_t(old_b * 2 + side) * old_h;
            const auto new_row = to.w2.begin() + std::ptrdiff_t(b * 2 + side) * kHidden;
            // Clears the random output weights of the fresh network first. The added neurons then
            // contribute 0 to the sum, which is what keeps every score unchanged.
            std::fill_n(new_row, kHidden, std::int16_t{0});
            std::copy_n(old_row, old_h, new_row);
        }
        to.b2[b] = from.b2[old_b];
    }
    return true;
}

bool save_quant(const std::string& path, const QuantNet& q) {
    std::string bytes;
    put_bytes(bytes, nnue_format::MARK, sizeof nnue_format::MARK);
    put_le<std::uint32_t>(bytes, nnue_format::INPUTS);
    put_le<std::uint32_t>(bytes, static_cast<std::uint32_t>(q.hidden));
    put_le<std::uint32_t>(bytes, static_cast<std::uint32_t>(q.buckets));
    for (const std::vector<std::int16_t>* part : {&q.w1, &q.b1, &q.w2}) {
        for (std::int16_t v : *part) {
            put_le(bytes, v);
        }
    }
    for (std::int32_t v : q.b2) {
        put_le(bytes, v);
    }
    // The checksum covers all the bytes before it, so it has to be appended last, and parse_net
    // computes it over the same span.
    put_le(bytes, nnue_format::checksum(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        bytes.size()));
    return write_atomically(path, bytes);
}

bool save_net(const std::string& path, const Net& net) {
    return save_quant(path, quantize(net));
}

namespace {

// The bytes of a network file with this shape: mark, shape, weights and checksum.
std::size_t file_bytes(std::size_t hidden, std::size_t buckets) {
    // Weights and hidden biases take 2 bytes, output biases 4 and the checksum 8. With 768 inputs,
    // 32 hidden and 1 bucket that is 2 * (24576 + 32 + 64) + 4 + 8 = 49356 bytes after the header.
    return nnue_format::W1_AT + 2 * (kInputs * hidden + hidden + buckets * 2 * hidden) +
           4 * buckets + 8;
}

}  // namespace

bool parse_net(const std::string& bytes, QuantNet& q, std::string& error) {
    namespace fmt  = nnue_format;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < fmt::W1_AT) {
        error = fmt::describe(fmt::Fault::WRONG_SIZE);
        return false;
    }
    const bool older = std::memcmp(in, fmt::OLDER_MARK, sizeof fmt::OLDER_MARK) == 0;
    if (!older && std::memcmp(in, fmt::MARK, sizeof fmt::MARK) != 0) {
        error = fmt::describe(fmt::Fault::WRONG_MARK);
        return false;
    }
    const std::uint32_t inputs = get_le<std::uint32_t>(in + fmt::SHAPE_AT);
    const std::uint32_t hidden = get_le<std::uint32_t>(in + fmt::SHAPE_AT + 4);
    const std::uint32_t third  = get_le<std::uint32_t>(in + fmt::SHAPE_AT + 8);
    // These limits come before any size is computed or memory allocated, so a damaged header
    // cannot ask for a huge network. In the older format the third field must be 1, which then
    // serves as the bucket count.
    if (inputs != kInputs || hidden < 32 || hidden > 4096 || hidden % 32 != 0 ||
        (older ? third != 1 : third < 1 || third > 32)) {
        error = fmt::describe(fmt::Fault::WRONG_SHAPE);
        return false;
    }
    // The length must match exactly; the reading loops below do no bounds checks of their own and
    // depend on this.
    if (bytes.size() != file_bytes(hidden, third)) {
        error = fmt::describe(fmt::Fault::WRONG_SIZE);
        return false;
    }
    const std::size_t sum_at = bytes.size() - 8;
    if (get_le<std::uint64_t>(in + sum_at) != fmt::checksum(in, sum_at)) {
        error = fmt::describe(fmt::Fault::WRONG_CHECKSUM);
        return false;
    }
    // `q` is untouched by the failures above, but a WRONG_RANGE failure below leaves it filled
    // with the refused network, so callers must not use it after false.
    q.hidden  = int(hidden);
    q.buckets = int(third);
    q.w1.assign(std::size_t{kInputs} * hidden, 0);
    q.b1.assign(hidden, 0);
    q.w2.assign(std::size_t{third} * 2 * hidden, 0);
    q.b2.assign(third, 0);
    std::size_t at = fmt::W1_AT;
    for (std::vector<std::int16_t>* part : {&q.w1, &q.b1, &q.w2}) {
        for (std::int16_t& v : *part) {
            v = get_le<std::int16_t>(in + at);
            at += 2;
        }
    }
    for (std::int32_t& v : q.b2) {
        v = get_le<std::int32_t>(in + at);
        at += 4;
    }
    for (std::int16_t w : q.w2) {
        if (w > fmt::OUTPUT_WEIGHT_LIMIT || w < -fmt::OUTPUT_WEIGHT_LIMIT) {
            error = fmt::describe(fmt::Fault::WRONG_RANGE);
            return false;
        }
    }
    return true;
}

// Float parameters with Adam's moments, so a run can go on without loss of precision.
bool save_checkpoint(const std::string& path, const Net& net, const Adam& adam) {
    std::string bytes;
    put_bytes(bytes, kCheckpointMagic, sizeof(kCheckpointMagic));
    put_le<std::int32_t>(bytes, kHidden);
    put_le<std::int32_t>(bytes, kBuckets);
    put_le<std::uint64_t>(bytes, adam.steps);
    for (const std::vector<float>* v : {&net.p, &adam.m, &adam.v}) {
        for (float x : *v) {
            // Stores the float's bit pattern, so reading it back gives exactly the same value.
            put_le(bytes, std::bit_cast<std::uint32_t>(x));
        }
    }
    return write_atomically(path, bytes);
}

bool parse_checkpoint(const std::string& bytes, Net& net, Adam& adam, std::string& error) {
    const std::size_t want = 8 + 4 + 4 + 8 + 3 * 4 * kParams;
    const auto* in         = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 16 || std::memcmp(in, kCheckpointMagic, sizeof kCheckpointMagic) != 0) {
        error = "not a checkpoint of this trainer (an older one: resume from its .nnue)";
        return false;
    }
    // The shape is compared before the total size, so that a checkpoint from a build of another
    // shape gets the message that explains it. The 16 bytes tested above are just enough for these
    // fields.
    if (get_le<std::int32_t>(in + 8) != kHidden || get_le<std::int32_t>(in + 12) != kBuckets) {
        error = "checkpoint of another hidden size or bucket count";
        return false;
    }
    if (bytes.size() != want) {
        error = "checkpoint size " + std::to_string(bytes.size()) + ", expected " +
                std::to_string(want);
        return false;
    }
    // Nothing in `net` or `adam` changes until every check has passed. The floats start at 24,
    // after the magic (8), the shape (4 + 4) and the step count (8).
    adam.steps     = get_le<std::uint64_t>(in + 16);
    std::size_t at = 24;
    for (std::vector<float>* v : {&net.p, &adam.m, &adam.v}) {
        for (float& x : *v) {
            x = std::bit_cast<float>(get_le<std::uint32_t>(in + at));
            at += 4;
        }
    }
    return true;
}

EvalResult eval_quantized(const QuantNet& q, const Sample& s) {
    Features f;
    decode(s, f);
    const int h = q.hidden;
    std::vector<std::int32_t> acc[2];
    for (int p = 0; p < 2; ++p) {
        acc[p].assign(q.b1.begin(), q.b1.end());
        for (int k = 0; k < f.count; ++k) {
            const std::int16_t* row = q.w1.data() + std::size_t(f.index[p][k]) * h;
            for (int j = 0; j < h; ++j) {
                acc[p][j] += row[j];
            }
        }
        // The engine keeps these in int16; with the clipped weights they cannot overflow.
        for (int j = 0; j < h; ++j) {
            acc[p][j] = static_cast<std::int16_t>(acc[p][j]);
        }
    }
    // The bucket by the file's own bucket count, as an engine built for it chooses.
    const int bucket       = nnue_format::bucket_of(f.count, q.buckets);
    const std::int16_t* w2 = q.w2.data() + std::size_t(bucket) * 2 * h;
    EvalResult r;
    for (int side = 0; side < 2; ++side) {
        // The first half of the output weights belongs to the side to move, not to White. With
        // Black to move (stm 1), side 0 reads acc[1] and side 1 reads acc[0].
        const std::vector<std::int32_t>& a = acc[side == 0 ? s.stm : s.stm ^ 1];
        for (int j = 0; j < h; ++j) {
            const std::int64_t v = std::clamp(a[j], 0, kQA);
            r.sum += v * v * w2[side * h + j];
        }
    }
    r.bucket     = bucket;
    // The squared activation leaves an extra factor kQA in the sum; dividing once brings it to the
    // scale of b2, truncating toward zero. The centipawns are computed from the undivided sum
    // instead.
    r.out_q      = r.sum / kQA + q.b2[bucket];
    r.centipawns = nnue_format::centipawns(r.sum, q.b2[bucket]);
    return r;
}

}  // namespace nnue_train
