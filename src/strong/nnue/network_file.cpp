// A network file read from disk at run time: the whole file is read and checked before it
// replaces the network in use, so a missing, short or damaged file changes nothing.
#include "strong/nnue/network.h"

#include <fstream>
#include <vector>

namespace full {

std::string load_network_file(const std::string& path) {
    if (path.empty() || path == BUILT_IN_NETWORK_NAME) {
        return use_network(built_in_network_file(), built_in_network_size(), BUILT_IN_NETWORK_NAME);
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return "cannot read the network file " + path + "; the network in use stays";
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > nnue_format::LARGEST_LOADED) {
        return path + " is " + nnue_format::describe(nnue_format::Fault::WRONG_SIZE) +
               "; the network in use stays";
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return "cannot read the network file " + path + "; the network in use stays";
    }
    return use_network(bytes.data(), bytes.size(), path);
}

}  // namespace full
