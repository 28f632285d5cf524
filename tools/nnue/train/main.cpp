// quodrel-nnue-train: trains the evaluation network (768 -> 2 x hidden SCReLU -> one output
// per material bucket, the build's shape) from text samples or the data generator's packed
// records and writes it in the quantized form the engine loads; turns a network of a smaller
// or older shape into the build's; also evaluates one position with the engine's exact integer
// arithmetic, to check the engine's own inference against (tools/nnue/README.md).
//
//   quodrel-nnue-train train --out NET.nnue [options] DATA...
//   quodrel-nnue-train convert OLD.nnue NEW.nnue [SEED]
//   quodrel-nnue-train eval NET.nnue FEN
//
// The parts: data.h (reading positions), model.h (the float network), optimiser.h (Adam and
// the worker pool), export.h (the files and the integer check).
#include "data.h"
#include "export.h"
#include "model.h"
#include "optimiser.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace nnue_train;

namespace {

void usage() {
    std::fprintf(
        stderr,
        "usage:\n"
        "  quodrel-nnue-train train --out NET.nnue [options] DATA...\n"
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
        "      --resume FILE      start from a network (NET.nnue, a smaller or older shape\n"
        "                         widened as convert does) or checkpoint (NET.nnue.ckpt)\n"
        "  quodrel-nnue-train convert OLD.nnue NEW.nnue [SEED]\n"
        "      OLD (QDNNUE02 or QDNNUE03, at most the build's hidden size) in the build's shape,\n"
        "      scoring as before: new neurons' output weights 0, each bucket a copy of a single\n"
        "      output layer; SEED (default 1) draws the new neurons' input weights\n"
        "  quodrel-nnue-train eval NET.nnue FEN\n"
        "      the position's evaluation from the side to move's view, in the engine's integer\n"
        "      arithmetic and in floats\n");
}

// A 0 in `threads` or `max_positions` means the option was not given: the first becomes the core
// count after parsing, the second means no limit. The parser refuses an explicit 0 for both, so
// the two cases cannot be confused.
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

bool parse_number(const std::string& text, double& out) {
    char* end = nullptr;
    out       = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "0.01x" fails, and the finite test turns away "inf",
    // "nan" and overflowing input such as "1e999". `out` is written even when the answer is false.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

bool parse_count(const std::string& text, std::uint64_t& out) {
    // from_chars takes no leading space or sign, so " 5", "+5" and "-1" fail, and a number beyond
    // 64 bits is reported through `ec` instead of wrapping. Trailing text as in "10k" is caught by
    // the end pointer.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Starts after the program name and the command word. Anything without a leading "--" is a data
// file, so files and options may be mixed freely, and files keep their order. A repeated option
// takes its last value.
bool parse_train_options(int argc, char** argv, TrainOptions& o) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            o.data.push_back(arg);
            continue;
        }
        // The two switches without a value must be handled before the test for a following
        // argument; otherwise a trailing --mirror would be refused and one in the middle would
        // swallow the next word.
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
        bool ok                 = true;
        if (arg == "--out") {
            o.out = value;
        } else if (arg == "--resume") {
            o.resume = value;
        } else if (arg == "--epochs") {
            // The range is tested on the 64-bit count. The field is assigned even when the test
            // fails, but the check after the chain then ends parsing, and run_train does not go on
            // with the options.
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
        // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
        o.threads = int(std::max(1u, std::thread::hardware_concurrency()));
    }
    return true;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string format_loss(double loss) {
    // NaN is validation_loss's sign for an empty validation set, which happens when fewer than 100
    // positions were loaded.
    if (std::isnan(loss)) {
        return "n/a";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", loss);
    return text;
}

// Each worker sums the error over its own slice and the total is divided by the number of samples,
// so the result is a mean that can be compared between epochs. The network is only read.
double validation_loss(Pool& pool, const Net& net, const std::vector<Sample>& samples,
                       float lambda) {
    if (samples.empty()) {
        return std::nan("");
    }
    std::vector<double> sums(pool.size(), 0.0);
    pool.run([&](int t) {
        // Neighbouring slices share a bound, so every sample is counted once even when the
        // division is uneven: 10 samples over 4 workers give the bounds 0, 2, 5, 7 and 10.
        const std::size_t begin = samples.size() * t / pool.size();
        const std::size_t end   = samples.size() * (t + 1) / pool.size();
        double sum              = 0;
        for (std::size_t i = begin; i < end; ++i) {
            sum += predict_error(net, samples[i], lambda);
        }
        // Stored once at the end; adding to sums[t] inside the loop would have the workers contend
        // for the same cache line.
        sums[t] = sum;
    });
    double total = 0;
    for (double s : sums) {
        total += s;
    }
    return total / double(samples.size());
}

// Settles the options and the starting network, loads and splits the positions, then runs the
// epochs, saving after each one. Returns 2 for bad options, 1 when a file or the data cannot be
// used, and 0 when every epoch was saved.
int run_train(int argc, char** argv) {
    TrainOptions o;
    if (!parse_train_options(argc, argv, o)) {
        usage();
        return 2;
    }

    Net net;
    Adam adam;
    init_net(net, o.seed);
    if (!o.resume.empty()) {
        std::string bytes, error;
        if (!read_whole(o.resume, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", o.resume.c_str());
            return 1;
        }
        bool ok = false;
        // The kind of file is told by its first bytes, not its name. Only a checkpoint brings back
        // Adam's moments and step count; a network file gives weights alone, so the optimiser
        // starts anew.
        if (bytes.size() >= 8 && std::memcmp(bytes.data(), kCheckpointMagic, 8) == 0) {
            ok = parse_checkpoint(bytes, net, adam, error);
        } else {
            QuantNet q, wide;
            // widen also runs when the shape already fits, where it amounts to a copy, so a single
            // path serves all networks. If parse_net fails, widen is skipped and `error` keeps the
            // parser's reason.
            ok = parse_net(bytes, q, error) && widen(q, o.seed, wide, error);
            if (ok) {
                net = dequantize(wide);
                if (!q.this_shape()) {
                    std::printf("widened from %d hidden and %d buckets\n", q.hidden, q.buckets);
                }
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
        // This is the very name write_atomically will use, so the test covers the file that
        // matters while an existing network at `out` stays intact. The block closes the probe
        // before it is removed.
        if (!probe) {
            std::fprintf(stderr, "cannot write %s.tmp\n", o.out.c_str());
            return 1;
        }
    }
    std::filesystem::remove(o.out + ".tmp");

    // Load, keeping every 100th position for validation.
    const auto load_start   = std::chrono::steady_clock::now();
    const std::size_t limit = o.max_positions ? o.max_positions : SIZE_MAX;
    std::vector<Sample> all;
    for (const std::string& path : o.data) {
        // The limit counts positions over all files together, which is why load_file gets the
        // filled vector too. Once it is reached, the remaining files are not opened.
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
    if (all.size() > limit) {
        all.resize(limit);
    }
    // The split goes by index alone: of 250 positions, 99 and 199 go to validation and the other
    // 248 to training. The same list of positions therefore always gives the same split.
    std::vector<Sample> train, valid;
    train.reserve(all.size() - all.size() / 100);
    valid.reserve(all.size() / 100 + 1);
    for (std::size_t i = 0; i < all.size(); ++i) {
        (i % 100 == 99 ? valid : train).push_back(all[i]);
    }
    // Swapping with an empty vector frees the memory at once, where clear() would keep the
    // capacity while the training set is in use or growing.
    std::vector<Sample>().swap(all);
    // Mirroring comes after the split, so the mirror image of a validation position is not put
    // into the training set by this step. The count is taken beforehand because the vector grows
    // inside the loop.
    if (o.mirror) {
        const std::size_t originals = train.size();
        for (std::size_t i = 0; i < originals; ++i) {
            train.push_back(mirrored_sample(train[i]));
        }
    }
    std::printf("%zu training and %zu validation positions loaded in %.1f s\n", train.size(),
                valid.size(), seconds_since(load_start));
    // The shuffled order stores 32-bit indices, so the training set, mirrored positions included,
    // must not outgrow them.
    if (train.empty() || train.size() > UINT32_MAX) {
        std::fprintf(stderr, "%zu training positions: cannot train\n", train.size());
        return 1;
    }

    Pool pool(o.threads);
    // One full gradient per worker lets all of them add without locks, at a cost of kParams floats
    // per thread. They are zeroed only once here; the batch loop counts on adam_update to leave
    // them ready for the next batch.
    std::vector<std::vector<float>> grads(o.threads, std::vector<float>(kParams, 0.0f));
    // The alignment puts each worker's loss on its own 64 bytes, so that writing one does not slow
    // down the others.
    struct alignas(64) Slot {
        double loss = 0;
    };
    std::vector<Slot> losses(o.threads);

    // Rounds up so that a short last batch is kept: 100000 positions in batches of 16384 make 7,
    // the last one with 1696 positions.
    const std::size_t batches_per_epoch = (train.size() + o.batch - 1) / o.batch;
    const std::uint64_t total_batches   = std::uint64_t(batches_per_epoch) * o.epochs;
    // Shuffling 4-byte indices moves far less memory than shuffling the 32-byte samples, which
    // stay where they are.
    std::vector<std::uint32_t> order(train.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<std::uint32_t>(i);
    }
    // The constant keeps this generator from being seeded with the same number that init_net
    // receives.
    std::mt19937_64 shuffle_rng(o.seed ^ 0x9e3779b97f4a7c15ULL);

    const float lambda = float(o.lambda);
    std::printf("hidden %d, buckets %d, %d threads, batch %zu, lambda %.2f, %d epochs of %zu "
                "batches\n",
                kHidden, kBuckets, o.threads, o.batch, o.lambda, o.epochs, batches_per_epoch);
    // Measured before any step is taken, so it gives the baseline for later epochs and, after
    // --resume, shows how good the loaded weights already are.
    std::printf("epoch 0: validation loss %s\n",
                format_loss(validation_loss(pool, net, valid, lambda)).c_str());
    std::fflush(stdout);

    const std::string checkpoint = o.out + ".ckpt";
    std::uint64_t batch_number   = 0;
    // A checkpoint holds neither the epoch nor the shuffle state, so a resumed run counts from 1
    // again and follows its learning rate schedule from the beginning.
    for (int epoch = 1; epoch <= o.epochs; ++epoch) {
        const auto epoch_start = std::chrono::steady_clock::now();
        auto last_report       = epoch_start;
        std::shuffle(order.begin(), order.end(), shuffle_rng);
        double epoch_loss = 0;
        // With the defaults, epoch 3 uses 0.001 * 0.9 * 0.9 = 0.00081. Under --cosine this value
        // is replaced for every batch, so --lr-decay has no effect there.
        double lr         = o.lr * std::pow(o.lr_decay, epoch - 1);
        for (std::size_t b = 0; b < batches_per_epoch; ++b, ++batch_number) {
            if (o.cosine) {
                // Progress runs over the whole run and not one epoch. With lr 0.001 the rate
                // starts at 0.001, is 0.000505 halfway and ends just above the floor of 0.00001.
                const double progress = double(batch_number) / double(total_batches);
                const double lo       = o.lr * 0.01;
                lr = lo + 0.5 * (o.lr - lo) * (1.0 + std::cos(3.14159265358979 * progress));
            }
            const std::size_t begin = b * o.batch;
            const std::size_t end   = std::min(begin + o.batch, train.size());
            const std::size_t n     = end - begin;
            // The count must rise before the bias correction below: at step 0 both terms would be
            // 0 and the division would give NaN. With betas of 0.9 and 0.999, for example, step 1
            // gets about 0.316 times lr, and the factor approaches 1 as steps add up.
            ++adam.steps;
            const float step_size =
                float(lr * std::sqrt(1.0 - std::pow(double(adam.beta2), double(adam.steps))) /
                      (1.0 - std::pow(double(adam.beta1), double(adam.steps))));
            // Weight decay is passed on its own and not mixed into the gradient, so Adam's moments
            // do not scale it; it still follows the learning rate schedule.
            const float decay = float(lr * o.weight_decay);
            // Uses the actual batch size, so a short last batch is also averaged over the
            // positions it has.
            const float inv_n = 1.0f / float(n);

            pool.run([&](int t) {
                // Each worker's share of the positions into its own gradient...
                float* grad          = grads[t].data();
                // The same slicing as in validation, within the batch. With 3 positions and 4
                // threads the bounds are 0, 0, 1, 2 and 3, so the first worker has nothing to do
                // but still has to reach the sync below.
                const std::size_t lo = begin + n * t / o.threads;
                const std::size_t hi = begin + n * (t + 1) / o.threads;
                double loss          = 0;
                for (std::size_t i = lo; i < hi; ++i) {
                    loss += train_one(net, train[order[i]], lambda, grad);
                }
                losses[t].loss = loss;
                // No worker may start updating until all have finished their gradients: the update
                // reads every worker's gradient and changes the weights that train_one is still
                // reading. Each worker must therefore pass here once per batch.
                pool.sync();
                // ...then each worker sums and applies its share of the parameters.
                const std::size_t p_lo = kParams * t / o.threads;
                // The parameter slices do not overlap, so the workers write to net.p and the
                // moments without locks.
                const std::size_t p_hi = kParams * (t + 1) / o.threads;
                adam_update(adam, net.p, grads, p_lo, p_hi, inv_n, step_size, decay);
            });
            // Read on the main thread after the workers have finished. These are sums over
            // positions, which is why the reports divide by a position count and not by the number
            // of batches.
            for (const Slot& s : losses) {
                epoch_loss += s.loss;
            }
            if (seconds_since(last_report) >= 30.0) {
                last_report          = std::chrono::steady_clock::now();
                const double elapsed = seconds_since(epoch_start);
                // `end` is the number of positions done so far in this epoch, so both the running
                // loss and the speed cover the epoch up to this batch.
                std::printf("  epoch %d: %zu/%zu batches, loss %.6f, %.0f pos/s\n", epoch, b + 1,
                            batches_per_epoch, epoch_loss / double(end), double(end) / elapsed);
                std::fflush(stdout);
            }
        }
        const double train_seconds = seconds_since(epoch_start);
        const double valid_loss    = validation_loss(pool, net, valid, lambda);
        // Saving after every epoch means an interrupted run loses at most the epoch in progress.
        // The checkpoint is written only if the network was. Validation above used the float
        // weights, not the rounded ones in the saved network.
        const bool saved           = save_net(o.out, net) && save_checkpoint(checkpoint, net, adam);
        // The training loss was gathered while the weights were changing, so it is not the loss of
        // the final weights. Under --cosine the rate shown is that of the last batch. The speed
        // leaves out validation and saving.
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

// Reads the network file at `path` into `q`; says why not on stderr.
bool read_net_file(const char* path, QuantNet& q) {
    std::string bytes, error;
    if (!read_whole(path, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    if (!parse_net(bytes, q, error)) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

// Returns 2 for missing arguments or a bad FEN and 1 when the network cannot be read.
int run_eval(int argc, char** argv) {
    if (argc < 4) {
        usage();
        return 2;
    }
    QuantNet q;
    if (!read_net_file(argv[2], q)) {
        return 1;
    }
    // The FEN may come as one argument or as several.
    std::string fen = argv[3];
    // Joining with single spaces rebuilds the FEN's fields when the shell has split an unquoted
    // one.
    for (int i = 4; i < argc; ++i) {
        fen += ' ';
        fen += argv[i];
    }
    Sample s;
    if (!parse_fen(fen, s)) {
        std::fprintf(stderr, "bad FEN: %s\n", fen.c_str());
        return 2;
    }
    // Works on the network as the file holds it, without widening, so the result is that of the
    // file's own hidden size and bucket count.
    const EvalResult r = eval_quantized(q, s);
    std::printf("side to move: %s\n", s.stm == 0 ? "white" : "black");
    std::printf("integer: %lld cp (sum %lld, out_q %lld, bucket %d)\n",
                static_cast<long long>(r.centipawns), static_cast<long long>(r.sum),
                static_cast<long long>(r.out_q), r.bucket);
    // The float path needs this build's shape, since Net has fixed dimensions. It starts from the
    // already rounded weights, so a gap between the two printed values does not show what quantize
    // lost.
    if (q.this_shape()) {
        const Net net = dequantize(q);
        Features f;
        decode(s, f);
        Accumulators a;
        refresh(net, f, a);
        const float out = forward_output(net, a, s.stm, bucket_of(f));
        std::printf("float:   %.2f cp (out %.6f)\n", double(out) * kEvalScale, double(out));
    }
    return 0;
}

int run_convert(int argc, char** argv) {
    std::uint64_t seed = 1;
    // The tests run left to right, so argv[4] is only touched when it exists. Without it the seed
    // stays 1, and a malformed seed is refused instead of falling back to 1.
    if (argc < 4 || argc > 5 || (argc == 5 && !parse_count(argv[4], seed))) {
        usage();
        return 2;
    }
    QuantNet q, wide;
    std::string error;
    if (!read_net_file(argv[2], q)) {
        return 1;
    }
    // A network already of this shape passes too. The result is always written with the current
    // mark, so an older file of the right hidden size is brought to the new format this way.
    if (!widen(q, seed, wide, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    // The output is touched only after the old network has been read and widened, so a failure
    // before this point leaves an existing file at that path alone.
    if (!save_quant(argv[3], wide)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%s: %d hidden, %d buckets -> %s: %d hidden, %d buckets\n", argv[2], q.hidden,
                q.buckets, argv[3], kHidden, kBuckets);
    return 0;
}

}  // namespace

// The argument count is tested before argv[1] is read. A missing or unknown command prints the
// usage and returns 2, the same code the commands give for bad arguments.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "train") == 0) {
        return run_train(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "eval") == 0) {
        return run_eval(argc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], "convert") == 0) {
        return run_convert(argc, argv);
    }
    usage();
    return 2;
}
