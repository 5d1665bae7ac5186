// Preloaded into graph-paths by the read-error test (LD_PRELOAD): read() on descriptor 0
// serves the first GRAPH_PATHS_READ_BYTES bytes of standard input and then fails with EIO,
// as a failing disk or a broken network file system would, on every read from then on.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" ssize_t read(int fd, void* buf, std::size_t count) {
    using ReadFunction = ssize_t (*)(int, void*, std::size_t);
    static const auto realRead = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    static const char* const limit = std::getenv("GRAPH_PATHS_READ_BYTES");
    static std::size_t left = limit ? std::strtoul(limit, nullptr, 10) : 0;
    if (fd != 0) {
        return realRead(fd, buf, count);
    }
    if (left == 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t got = realRead(fd, buf, std::min(count, left));
    if (got > 0) {
        left -= static_cast<std::size_t>(got);
    }
    return got;
}
