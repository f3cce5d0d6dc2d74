/*
 * Sends finished text to a file or to standard output through one shared write loop. For a file
 * the order is create, set the mode, write, close, rename; only the rename touches the target
 * path, so an earlier file there stays whole until that step.
 */
#include "cli/convert/atomic_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolv::cli {

namespace {

bool write_all(int fd, std::string_view text)
{
    // write may take fewer bytes than asked, so the view shrinks by n and the loop goes on with
    // the rest.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

bool write_file_atomically(const std::string &path, std::string_view text, std::string &error)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string temporary = folder + "/.tolv-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; an output file gets the permissions of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    bool ok = write_all(fd, text);
    // Copied now because close and unlink can overwrite errno; the first failure is the one
    // reported.
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = "cannot write " + path + ": " + std::strerror(saved);
    }
    return ok;
}

bool write_stdout(std::string_view text)
{
    if (!write_all(STDOUT_FILENO, text)) return false;
    return true;
}

} // namespace tolv::cli
