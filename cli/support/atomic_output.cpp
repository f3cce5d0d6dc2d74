#include "cli/support/atomic_output.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "cli/support/own_descriptors.h"

namespace tolv::cli {

namespace {

// Longest chain of symbolic links followed to the file they end at, as the kernel's own limit
// for path resolution (ELOOP beyond it).
constexpr int kMaxLinkChain = 40;

// The temporary file being written, which a signal ending the command before the rename
// removes: nothing but the output the user named is left behind.
const char *volatile pending_temporary = nullptr;
constexpr int kCleanedUpSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous_actions[std::size(kCleanedUpSignals)];
bool handler_installed[std::size(kCleanedUpSignals)];

extern "C" void remove_temporary_and_end(int signal)
{
    if (const char *temporary = pending_temporary) ::unlink(temporary);
    for (size_t k = 0; k < std::size(kCleanedUpSignals); ++k) {
        if (kCleanedUpSignals[k] == signal) ::sigaction(signal, &previous_actions[k], nullptr);
    }
    ::raise(signal); // delivered on return, as it would have been without the handler
}

// Removes `temporary` when one of the signals ends the process while it lives. A signal the
// command ignores (nohup) stays ignored.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(const std::string &temporary)
    {
        pending_temporary = temporary.c_str();
        struct sigaction action {};
        action.sa_handler = remove_temporary_and_end;
        sigemptyset(&action.sa_mask);
        for (size_t k = 0; k < std::size(kCleanedUpSignals); ++k) {
            struct sigaction current {};
            handler_installed[k] =
                ::sigaction(kCleanedUpSignals[k], nullptr, &current) == 0 &&
                current.sa_handler != SIG_IGN &&
                ::sigaction(kCleanedUpSignals[k], &action, &previous_actions[k]) == 0;
        }
    }
    ~TemporaryFileGuard()
    {
        for (size_t k = 0; k < std::size(kCleanedUpSignals); ++k) {
            if (handler_installed[k])
                ::sigaction(kCleanedUpSignals[k], &previous_actions[k], nullptr);
        }
        pending_temporary = nullptr;
    }
    TemporaryFileGuard(const TemporaryFileGuard &) = delete;
    TemporaryFileGuard &operator=(const TemporaryFileGuard &) = delete;
};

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
        struct stat link_stat {};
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

bool in_group(gid_t group)
{
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int listed = ::getgroups(count, groups.data());
    for (int k = 0; k < listed; ++k) {
        if (groups[static_cast<size_t>(k)] == group) return true;
    }
    return false;
}

// Writes `text` beside `target` and renames it over the target. `existing` is the target's
// state, or null where there is none yet; with `expected`, the target must still be the file
// read earlier when the text is complete.
bool write_by_rename(const std::string &path, const std::string &target,
                     const struct stat *existing, const FileIdentity *expected,
                     std::string_view text, std::string &error)
{
    if (existing && !user_may_write(target)) {
        error = failure(path, errno);
        return false;
    }
    std::string temporary = folder_of(target) + "/.tolv-XXXXXX";
    const TemporaryFileGuard guard(temporary);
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
    if (ok && expected) {
        const auto now = file_identity(target);
        if (!now || !now->same_as(*expected)) {
            ::unlink(temporary.c_str());
            error = "not replacing " + path + ": it changed after it was read (left as it is now)";
            return false;
        }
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

bool write_file(const std::string &path, const FileIdentity *expected, std::string_view text,
                std::string &error)
{
    // One of this process's descriptors (/dev/stdout) is written through as it stands.
    if (const int descriptor = own_descriptor_named(path); descriptor >= 0) {
        if (expected) {
            error = "not replacing " + path + ": it names an open descriptor, not a file";
            return false;
        }
        if (!write_all(descriptor, text)) {
            error = failure(path, errno);
            return false;
        }
        return true;
    }
    // What the path leads to, links followed by the kernel: a device or a FIFO is opened as it
    // stands.
    struct stat target_stat {};
    const bool exists = ::stat(path.c_str(), &target_stat) == 0;
    if (exists && S_ISDIR(target_stat.st_mode)) {
        error = failure(path, EISDIR);
        return false;
    }
    if (exists && !S_ISREG(target_stat.st_mode)) {
        if (expected) {
            error = "not replacing " + path + ": it is no regular file";
            return false;
        }
        return write_directly(path, path, text, error);
    }
    if (!exists && expected) {
        error = "not replacing " + path + ": it is gone since it was read";
        return false;
    }
    // A regular file, or nothing yet (a link may point at a file still to be made): the
    // temporary file goes beside the file the links end at, and replaces that.
    std::string target;
    if (!resolve_links(path, target)) {
        error = failure(path, errno);
        return false;
    }
    return write_by_rename(path, target, exists ? &target_stat : nullptr, expected, text, error);
}

} // namespace

bool user_may_write(const std::string &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    const mode_t bit = info.st_uid == ::geteuid() ? S_IWUSR
                       : in_group(info.st_gid)    ? S_IWGRP
                                                  : S_IWOTH;
    if ((info.st_mode & bit) == 0) {
        errno = EACCES;
        return false;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool write_output_file(const std::string &path, std::string_view text, std::string &error)
{
    return write_file(path, nullptr, text, error);
}

bool replace_file_read_earlier(const std::string &path, const FileIdentity &read,
                               std::string_view text, std::string &error)
{
    return write_file(path, &read, text, error);
}

bool write_stdout(std::string_view text)
{
    return write_all(STDOUT_FILENO, text);
}

bool close_stdout()
{
    return ::close(STDOUT_FILENO) == 0;
}

} // namespace tolv::cli
