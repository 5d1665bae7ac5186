// The cost floor of the program's output: writes the bytes of a recorded output to standard
// output again, in the same chunks the program flushed them in (one write(2) each), with no
// work between the writes.
//
//   output_floor RECORDED_OUTPUT [CHUNK_SIZES]
//
// CHUNK_SIZES holds the size of each write as a native 32-bit unsigned integer; without it the
// output is written one line at a time.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in.seekg(0, std::ios::end)) {
        bytes.resize(static_cast<std::size_t>(in.tellg()));
        in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return bytes;
}

std::vector<std::uint32_t> chunkSizes(const std::string& bytes, const char* path) {
    std::vector<std::uint32_t> sizes;
    if (path != nullptr) {
        const std::string raw = readFile(path);
        sizes.resize(raw.size() / sizeof(std::uint32_t));
        raw.copy(reinterpret_cast<char*>(sizes.data()), sizes.size() * sizeof(std::uint32_t));
        return sizes;
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t newline = bytes.find('\n', start);
        const std::size_t end = newline == std::string::npos ? bytes.size() : newline + 1;
        sizes.push_back(static_cast<std::uint32_t>(end - start));
        start = end;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: output_floor RECORDED_OUTPUT [CHUNK_SIZES]\n", stderr);
        return 2;
    }
    const std::string bytes = readFile(argv[1]);
    const std::vector<std::uint32_t> sizes = chunkSizes(bytes, argc == 3 ? argv[2] : nullptr);
    const char* data = bytes.data();
    const char* const end = data + bytes.size();
    for (std::uint32_t size : sizes) {
        if (size > static_cast<std::size_t>(end - data) || ::write(STDOUT_FILENO, data, size) < 0) {
            return 1;
        }
        data += size;
    }
    return 0;
}
