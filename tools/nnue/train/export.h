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

constexpr char kCheckpointMagic[8] = {'Q', 'D', 'N', 'N', 'C', 'K', '0', '1'};

// The quantized network as the engine reads it.
struct QuantNet {
    std::vector<std::int16_t> w1 = std::vector<std::int16_t>(std::size_t{kInputs} * kHidden);
    std::vector<std::int16_t> b1 = std::vector<std::int16_t>(kHidden);
    std::vector<std::int16_t> w2 = std::vector<std::int16_t>(2 * kHidden);
    std::int32_t b2              = 0;
};

QuantNet quantize(const Net& net);
Net dequantize(const QuantNet& q);

bool read_whole(const std::string& path, std::string& bytes);

// Writes the quantized network, through a temporary file and a rename.
bool save_net(const std::string& path, const Net& net);
// Reads a network file that passes the engine's checks; otherwise `error` says why not.
bool parse_net(const std::string& bytes, QuantNet& q, std::string& error);

// Float parameters with Adam's moments, so a run can go on without loss of precision.
bool save_checkpoint(const std::string& path, const Net& net, const Adam& adam);
bool parse_checkpoint(const std::string& bytes, Net& net, Adam& adam, std::string& error);

// Integer evaluation exactly as the engine computes it (the score kept within its limit).
struct EvalResult {
    std::int64_t sum        = 0;
    std::int64_t out_q      = 0;
    std::int64_t centipawns = 0;
};

EvalResult eval_quantized(const QuantNet& q, const Sample& s);

}  // namespace nnue_train
