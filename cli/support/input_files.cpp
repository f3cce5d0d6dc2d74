/*
 * Loads a whole input into memory and tells whether writing the output would destroy one of the
 * inputs. Files and standard input go through the same read loop, so their errors are reported
 * alike. The overwrite check compares file identity where both files exist and falls back to
 * comparing paths. No state is kept between calls, and the check only helps when it runs before
 * the output is written.
 */
#include "cli/support/input_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tolv::cli {

namespace {

// Reads `fd` to its end; false with errno set on a read error.
bool read_all(int fd, std::string &bytes)
{
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A read may return fewer bytes than asked for, so only the n bytes received are appended.
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

std::filesystem::path normal_path(const std::string &name)
{
    std::error_code ignored;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(name, ignored), ignored)
        .lexically_normal();
}

} // namespace

std::optional<std::string> read_input_bytes(const std::string &name, std::string &error)
{
    const bool standard_input = name == "-";
    const std::string shown = standard_input ? "standard input" : name;
    const int fd = standard_input ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + shown + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    const bool ok = read_all(fd, bytes);
    // Saved before close, which may change errno.
    const int saved = errno;
    if (!standard_input) ::close(fd);
    if (!ok) {
        error = "cannot read " + shown + ": " + std::strerror(saved);
        return std::nullopt;
    }
    return bytes;
}

bool output_names_an_input(const std::string &output, const std::vector<std::string> &inputs)
{
    // Only a regular file loses its text when written over; a device or FIFO may be both read
    // and written (tolv /dev/null -o /dev/null).
    struct stat out_stat{};
    const bool output_exists = ::stat(output.c_str(), &out_stat) == 0;
    if (output_exists && !S_ISREG(out_stat.st_mode)) return false;
    for (const auto &input : inputs) {
        if (input == "-") continue;
        struct stat in_stat{};
        if (output_exists && ::stat(input.c_str(), &in_stat) == 0) {
            if (in_stat.st_dev == out_stat.st_dev && in_stat.st_ino == out_stat.st_ino) return true;
            // Two existing files with different identities are different files, so their paths
            // need no comparison.
            continue;
        }
        // Reached when at least one of the two does not exist; "./a.md" and "a.md" still compare
        // equal here.
        if (normal_path(input) == normal_path(output)) return true;
    }
    return false;
}

} // namespace tolv::cli
