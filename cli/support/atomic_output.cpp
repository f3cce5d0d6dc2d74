#include "cli/support/atomic_output.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolv::cli {

namespace {

// Longest chain of symbolic links followed to the file they end at, as the kernel's own limit
// for path resolution (ELOOP beyond it).
constexpr int kMaxLinkChain = 40;

bool write_all(int fd, std::string_view text)
{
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

std::string folder_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The path a chain of symbolic links at `path` ends at (which need not exist yet); `path`
// itself when it is no link. False with errno set on a loop or an unreadable link.
bool resolve_links(std::string path, std::string &target)
{
    for (int hops = 0; hops <= kMaxLinkChain; ++hops) {
        struct stat link_stat{};
        if (::lstat(path.c_str(), &link_stat) != 0 || !S_ISLNK(link_stat.st_mode)) {
            target = path;
            return true;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) return false;
        const std::string link(buffer, static_cast<size_t>(n));
        path = link.starts_with('/') ? link : folder_of(path) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

std::string failure(const std::string &path, int code)
{
    return "cannot write " + path + ": " + std::strerror(code);
}

bool write_directly(const std::string &path, const std::string &target, std::string_view text,
                    std::string &error)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = failure(path, errno);
        return false;
    }
    bool ok = write_all(fd, text);
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) error = failure(path, saved);
    return ok;
}

bool write_by_rename(const std::string &path, const std::string &target,
                     const struct stat *existing, std::string_view text, std::string &error)
{
    std::string temporary = folder_of(target) + "/.tolv-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = failure(path, errno);
        return false;
    }
    if (existing) {
        // The file keeps what it was: its owner and group where this process may give them
        // (root, or a group it belongs to), then its permission bits (after chown, which may
        // clear set-id bits).
        if (::fchown(fd, existing->st_uid, existing->st_gid) != 0)
            (void)!::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
        ::fchmod(fd, existing->st_mode & 07777);
    } else {
        // mkstemp makes the file private; a new output file gets the permissions of a new file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    bool ok = write_all(fd, text);
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = failure(path, saved);
    }
    return ok;
}

} // namespace

bool write_output_file(const std::string &path, std::string_view text, std::string &error)
{
    // What the path leads to, links followed by the kernel: a device, a FIFO or a "magic" link
    // of /proc (/dev/stdout) is opened as it stands.
    struct stat target_stat{};
    const bool exists = ::stat(path.c_str(), &target_stat) == 0;
    if (exists && S_ISDIR(target_stat.st_mode)) {
        error = failure(path, EISDIR);
        return false;
    }
    if (exists && !S_ISREG(target_stat.st_mode)) return write_directly(path, path, text, error);
    // A regular file, or nothing yet (a link may point at a file still to be made): the
    // temporary file goes beside the file the links end at, and replaces that.
    std::string target;
    if (!resolve_links(path, target)) {
        error = failure(path, errno);
        return false;
    }
    return write_by_rename(path, target, exists ? &target_stat : nullptr, text, error);
}

bool write_stdout(std::string_view text) { return write_all(STDOUT_FILENO, text); }

bool close_stdout() { return ::close(STDOUT_FILENO) == 0; }

} // namespace tolv::cli
