// The trainer's files: the quantized network in the engine's format (network_format.h), the
// float checkpoint with Adam's state, and the engine's integer evaluation of one position.
#pragma once

#include "data.h"
#include "model.h"
#include "optimiser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nnue_train {

constexpr char kCheckpointMagic[8] = {'Q', 'D', 'N', 'N', 'C', 'K', '0', '2'};

// A quantized network as a file holds it, of this build's shape or another: W1 feature-major,
// W2 and b2 bucket by bucket.
struct QuantNet {
    int hidden                   = kHidden;
    int buckets                  = kBuckets;
    std::vector<std::int16_t> w1 = std::vector<std::int16_t>(std::size_t{kInputs} * kHidden);
    std::vector<std::int16_t> b1 = std::vector<std::int16_t>(kHidden);
    std::vector<std::int16_t> w2 = std::vector<std::int16_t>(std::size_t{kBuckets} * 2 * kHidden);
    std::vector<std::int32_t> b2 = std::vector<std::int32_t>(kBuckets);

    bool this_shape() const { return hidden == kHidden && buckets == kBuckets; }
};

QuantNet quantize(const Net& net);
// The float network of a QuantNet of this build's shape.
Net dequantize(const QuantNet& q);

// A network of another shape in this build's, scoring every position exactly as before: its
// hidden neurons first, the new ones with random input weights (`seed`) and output weights
// of 0; every bucket's output layer a copy of the old one when the old network has a single
// output layer. False, with `error`, when the old network is wider or its buckets do not fit.
bool widen(const QuantNet& from, std::uint64_t seed, QuantNet& to, std::string& error);

bool read_whole(const std::string& path, std::string& bytes);

// Writes the quantized network, through a temporary file and a rename.
bool save_net(const std::string& path, const Net& net);
bool save_quant(const std::string& path, const QuantNet& q);
// Reads a network file of any shape (QDNNUE03, or the older QDNNUE02 with one output) whose
// size, checksum and output weights are right; otherwise `error` says why not.
bool parse_net(const std::string& bytes, QuantNet& q, std::string& error);

// Float parameters with Adam's moments, so a run can go on without loss of precision.
bool save_checkpoint(const std::string& path, const Net& net, const Adam& adam);
bool parse_checkpoint(const std::string& bytes, Net& net, Adam& adam, std::string& error);

// Integer evaluation exactly as the engine computes it (the score kept within its limit), for
// a network of any shape.
struct EvalResult {
    std::int64_t sum        = 0;
    std::int64_t out_q      = 0;
    std::int64_t centipawns = 0;
    int bucket              = 0;
};

EvalResult eval_quantized(const QuantNet& q, const Sample& s);

}  // namespace nnue_train
