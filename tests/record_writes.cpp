// Preloaded into graph-paths by the write-pattern test (LD_PRELOAD): every write() and
// writev() on descriptor 1 is passed on, and the offset in standard output at which it ended
// is appended, one decimal number a line, to the file named by GRAPH_PATHS_WRITE_LOG.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, std::size_t);

WriteFunction realWrite() {
    static const auto function = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    return function;
}

void record(ssize_t written) {
    static std::size_t offset = 0;
    static const int log = [] {
        const char* path = std::getenv("GRAPH_PATHS_WRITE_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }();
    if (written <= 0 || log < 0) {
        return;
    }
    offset += static_cast<std::size_t>(written);
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%zu\n", offset);
    realWrite()(log, line, static_cast<std::size_t>(length));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, std::size_t count) {
    const ssize_t written = realWrite()(fd, buf, count);
    if (fd == 1) {
        record(written);
    }
    return written;
}

extern "C" ssize_t writev(int fd, const struct iovec* iov, int iovcnt) {
    using WritevFunction = ssize_t (*)(int, const struct iovec*, int);
    static const auto realWritev = reinterpret_cast<WritevFunction>(dlsym(RTLD_NEXT, "writev"));
    const ssize_t written = realWritev(fd, iov, iovcnt);
    if (fd == 1) {
        record(written);
    }
    return written;
}
