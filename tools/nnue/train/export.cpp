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

template <typename T> void put_le(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    U u     = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>(u & 0xff));
        u = static_cast<U>(u >> 8);
    }
}

template <typename T> T get_le(const unsigned char* in) {
    using U = std::make_unsigned_t<T>;
    U u     = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        u = static_cast<U>(u | (U(in[i]) << (8 * i)));
    }
    return static_cast<T>(u);
}

bool write_atomically(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".tmp";
    {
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
    q.b2 = static_cast<std::int32_t>(std::lround(double(net.b2()) * kQA * kQB));
    return q;
}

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
    const QuantNet q = quantize(net);
    std::string bytes;
    put_bytes(bytes, nnue_format::MARK, sizeof nnue_format::MARK);
    put_le<std::uint32_t>(bytes, nnue_format::INPUTS);
    put_le<std::uint32_t>(bytes, nnue_format::HIDDEN);
    put_le<std::uint32_t>(bytes, nnue_format::OUTPUTS);
    for (const std::vector<std::int16_t>* part : {&q.w1, &q.b1, &q.w2}) {
        for (std::int16_t v : *part) {
            put_le(bytes, v);
        }
    }
    put_le(bytes, q.b2);
    put_le(bytes, nnue_format::checksum(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        bytes.size()));
    return write_atomically(path, bytes);
}

bool parse_net(const std::string& bytes, QuantNet& q, std::string& error) {
    const auto* in               = reinterpret_cast<const unsigned char*>(bytes.data());
    const nnue_format::Fault why = nnue_format::check(in, bytes.size());
    if (why != nnue_format::Fault::NONE) {
        error = nnue_format::describe(why);
        return false;
    }
    std::size_t at = nnue_format::W1_AT;
    for (std::vector<std::int16_t>* part : {&q.w1, &q.b1, &q.w2}) {
        for (std::int16_t& v : *part) {
            v = get_le<std::int16_t>(in + at);
            at += 2;
        }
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
    for (const std::vector<float>* v : {&net.p, &adam.m, &adam.v}) {
        for (float x : *v) {
            put_le(bytes, std::bit_cast<std::uint32_t>(x));
        }
    }
    return write_atomically(path, bytes);
}

bool parse_checkpoint(const std::string& bytes, Net& net, Adam& adam, std::string& error) {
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

EvalResult eval_quantized(const QuantNet& q, const Sample& s) {
    Features f;
    decode(s, f);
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
            const std::int64_t v = std::clamp(a[j], 0, kQA);
            r.sum += v * v * q.w2[side * kHidden + j];
        }
    }
    r.out_q      = r.sum / kQA + q.b2;
    r.centipawns = nnue_format::centipawns(r.sum, q.b2);
    return r;
}

}  // namespace nnue_train
