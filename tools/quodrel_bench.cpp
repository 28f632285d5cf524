// The search bench as a tool of its own (the engine runs the same with "quodrel bench").
//
//   quodrel-bench [--depth D] [--positions FILE]   runs the bench and prints the figures
//   quodrel-bench --verify SIGNATURE_FILE           runs at the signature's depth and exits
//                                                   with 1 unless the node count matches it
// Without --positions the positions built into the engine are searched.
#include "bench/search_bench.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    int depth = DEFAULT_BENCH_DEPTH;
    std::string positions;
    std::string verify;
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: quodrel-bench [--depth D] [--positions FILE] [--verify FILE]\n");
        return 2;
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
    // The commands write their logs in the working directory: give them one of their own.
    std::error_code error;
    const std::filesystem::path home = std::filesystem::current_path(error);
    char pattern[]                   = "/tmp/quodrel-bench-XXXXXX";
    const char* scratch              = mkdtemp(pattern);
    if (scratch == nullptr || chdir(scratch) != 0) {
        std::fprintf(stderr, "cannot make a working directory\n");
        return 2;
    }
    const int64_t nodes = run_search_bench(positions, options.depth, stdout);
    std::filesystem::current_path(home, error);
    std::filesystem::remove_all(scratch, error);
    if (nodes < 0) {
        return 2;
    }
    if (expected >= 0 && nodes != expected) {
        std::printf("Signature mismatch: expected %" PRId64 " nodes at depth %d, got %" PRId64 "\n",
                    expected, options.depth, nodes);
        return 1;
    }
    return 0;
}
