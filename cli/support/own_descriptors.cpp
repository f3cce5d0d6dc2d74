#include "cli/support/own_descriptors.h"

#include <charconv>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace tolv::cli {

namespace {

// Longest chain of symbolic links followed, as the kernel's own limit for path resolution.
constexpr int kMaxLinkChain = 40;

std::string folder_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool same_node(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `folder` is the folder of this process's descriptors (the one of its process, or
// of its thread).
bool is_descriptor_folder(const std::string &folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    for (const char *own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat fds {};
        if (::stat(own, &fds) == 0 && same_node(info, fds)) return true;
    }
    return false;
}

int descriptor_number(const std::string &path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    int number = -1;
    const auto [end, status] = std::from_chars(name.data(), name.data() + name.size(), number);
    return status == std::errc() && end == name.data() + name.size() && number >= 0 ? number : -1;
}

} // namespace

int own_descriptor_named(const std::string &path)
{
    // Each link of the chain is looked at before it is followed: the last one, in the
    // descriptor folder, points at the open file itself.
    std::string current = path;
    for (int hops = 0; hops <= kMaxLinkChain; ++hops) {
        if (is_descriptor_folder(folder_of(current))) return descriptor_number(current);
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return -1;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (n < 0) return -1;
        const std::string link(buffer, static_cast<size_t>(n));
        current = link.starts_with('/') ? link : folder_of(current) + "/" + link;
    }
    return -1;
}

} // namespace tolv::cli
