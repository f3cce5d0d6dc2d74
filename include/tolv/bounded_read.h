// Reading a document's bytes from a file or a stream, with a bound on what a source of unknown
// length may give. Header only and plain POSIX, for C++ callers: the commands, which reach the
// library only through its public headers, and the document services (the preview, the merge,
// the language server) read their inputs with this one reader.
#ifndef TOLV_BOUNDED_READ_H
#define TOLV_BOUNDED_READ_H

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace tolv {

// The most bytes read from a source whose length is not known before it is read: a device, a
// pipe, a program's output (and the most a regular file may grow while it is read). A document
// is text, and 64 MiB is many times the longest book; the bound makes /dev/zero or `yes` end
// in a message instead of in memory exhausted. The merge bounds each file it includes by it too.
inline constexpr size_t kMaxStreamedBytes = size_t{64} << 20;

enum class ReadEnd {
    whole,      // read to the end
    failed,     // a read error; errno tells which
    past_limit, // more came than the bound allows: the bytes read so far are not the whole
};

// Reads `fd` to its end into `bytes` (appended). A regular file is read to its end and may grow
// by at most `limit` bytes while it is read; anything else gives at most `limit` bytes.
// Throws std::bad_alloc when memory runs out.
inline ReadEnd read_descriptor_bounded(int fd, std::string &bytes, size_t limit = kMaxStreamedBytes)
{
    struct stat info {};
    size_t bound = limit;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto size = static_cast<size_t>(info.st_size);
        bytes.reserve(bytes.size() + size);
        bound = size + limit;
    }
    size_t total = 0;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) return ReadEnd::whole;
        if (n < 0) {
            if (errno == EINTR) continue;
            return ReadEnd::failed;
        }
        if (static_cast<size_t>(n) > bound - total) return ReadEnd::past_limit;
        total += static_cast<size_t>(n);
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

// Why a read that ended past_limit failed, for a message after the source's name.
inline std::string past_limit_reason(size_t limit = kMaxStreamedBytes)
{
    return "more than " + std::to_string(limit >> 20) +
           " MiB of it, the most read from a device, a pipe or a program";
}

} // namespace tolv

#endif
