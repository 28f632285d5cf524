// The search bench as a tool of its own (the engine runs the same with "quodrel bench").
//
//   quodrel-bench [--depth D] [--positions FILE]   runs the bench and prints the figures
//   quodrel-bench --verify SIGNATURE_FILE           runs at the signature's depth and exits
//                                                   with 1 unless the node count matches it
//   quodrel-bench --verify-full SIGNATURE_FILE      the same for the full search's bench
// Without --positions the positions built into the engine are searched. A run that verifies
// nothing prints the full search's signature line before the designed search's output.
#include "bench/full_bench.h"
#include "bench/search_bench.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    int depth = DEFAULT_BENCH_DEPTH;
    std::string positions;
    std::string verify;
    std::string verify_full;
};

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--depth") {
            options.depth = std::atoi(value.c_str());
            if (options.depth < 1 || options.depth > 37) {
                return false;
            }
        } else if (arg == "--positions") {
            options.positions = value;
        } else if (arg == "--verify") {
            options.verify = value;
        } else if (arg == "--verify-full") {
            options.verify_full = value;
        } else {
            return false;
        }
    }
    return true;
}

bool read_positions_text(const std::string& path, std::string& text) {
    if (path.empty()) {
        text = builtin_bench_positions();
        return true;
    }
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return false;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    text = whole.str();
    return true;
}

// The signature file: "depth D" and "nodes N" lines.
bool read_signature(const std::string& path, int& depth, int64_t& nodes) {
    std::ifstream in(path);
    std::string depth_label, nodes_label;
    if (!(in >> depth_label >> depth >> nodes_label >> nodes) || depth_label != "depth" ||
        nodes_label != "nodes") {
        std::fprintf(stderr, "cannot read the signature in %s\n", path.c_str());
        return false;
    }
    return true;
}

bool mismatch(int64_t expected, int depth, int64_t nodes) {
    if (expected >= 0 && nodes != expected) {
        std::printf("Signature mismatch: expected %" PRId64 " nodes at depth %d, got %" PRId64 "\n",
                    expected, depth, nodes);
        return true;
    }
    return false;
}

// The full search's signature check: its bench alone, at the signature's depth.
int verify_full_search(const std::string& path) {
    int depth        = 0;
    int64_t expected = -1;
    if (!read_signature(path, depth, expected)) {
        return 2;
    }
    const int64_t nodes = run_full_search_bench(depth, false, stdout);
    if (nodes < 0) {
        return 2;
    }
    return mismatch(expected, depth, nodes) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr, "usage: quodrel-bench [--depth D] [--positions FILE] [--verify FILE] "
                             "[--verify-full FILE]\n");
        return 2;
    }
    if (!options.verify_full.empty()) {
        return verify_full_search(options.verify_full);
    }
    int64_t expected = -1;
    if (!options.verify.empty() && !read_signature(options.verify, options.depth, expected)) {
        return 2;
    }
    std::string text;
    std::vector<BenchPosition> positions;
    if (!read_positions_text(options.positions, text) || !read_bench_positions(text, positions)) {
        return 2;
    }
    if (options.verify.empty()) {
        run_full_search_bench(DEFAULT_FULL_BENCH_DEPTH, false,
                              stdout);  // the designed search's totals end the output
    }
    const int64_t nodes = run_search_bench(positions, options.depth, stdout);
    if (nodes < 0) {
        return 2;
    }
    if (mismatch(expected, options.depth, nodes)) {
        return 1;
    }
    return 0;
}
