/*
 * Reads a command's input whole into memory and records which state of the file those bytes came
 * from. A caller that wants to replace the file later hands that identity to
 * replace_file_read_earlier, which takes a new one with file_identity and compares the two before
 * renaming. A separate check tells whether an output path would overwrite an input, so it has to
 * be asked before anything is written.
 */
#include "cli/support/input_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "tolv/bounded_read.h"

namespace tolv::cli {

namespace {

FileIdentity identity_of(const struct stat &info)
{
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

std::filesystem::path normal_path(const std::string &name)
{
    std::error_code ignored;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(name, ignored), ignored)
        .lexically_normal();
}

} // namespace

std::optional<FileIdentity> file_identity(const std::string &path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return identity_of(info);
}

std::optional<InputFile> read_input_file(const std::string &name, std::string &error)
{
    const bool standard_input = name == "-";
    const std::string shown = standard_input ? "standard input" : name;
    const int fd = standard_input ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + shown + ": " + std::strerror(errno);
        return std::nullopt;
    }
    InputFile input;
    const ReadEnd end = read_descriptor_bounded(fd, input.bytes);
    // Saved at once, because fstat and close may overwrite errno before the message is built.
    const int saved = errno;
    struct stat info {};
    // Asks the descriptor, not the name, so the identity is that of the file actually read even if
    // the name now leads to another.
    if (end == ReadEnd::whole && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // The size is what was read: a file that grew after the last read is another file.
        input.identity = identity_of(info);
        // If 100 bytes were read and the file has since grown to 120, the identity says 100 and a
        // later same_as fails.
        input.identity->size = static_cast<off_t>(input.bytes.size());
    }
    // Standard input was not opened here, so it stays open.
    if (!standard_input) ::close(fd);
    if (end == ReadEnd::failed) {
        error = "cannot read " + shown + ": " + std::strerror(saved);
        return std::nullopt;
    }
    if (end == ReadEnd::past_limit) {
        error = "cannot read " + shown + ": " + past_limit_reason();
        return std::nullopt;
    }
    return input;
}

std::optional<std::string> read_input_bytes(const std::string &name, std::string &error)
{
    auto input = read_input_file(name, error);
    if (!input) return std::nullopt;
    return std::move(input->bytes);
}

bool output_names_an_input(const std::string &output, const std::vector<std::string> &inputs)
{
    // Only a regular file loses its text when written over; a device or FIFO may be both read
    // and written (tolv /dev/null -o /dev/null).
    struct stat out_stat {};
    const bool output_exists = ::stat(output.c_str(), &out_stat) == 0;
    if (output_exists && !S_ISREG(out_stat.st_mode)) return false;
    for (const auto &input : inputs) {
        if (input == "-") continue;
        struct stat in_stat {};
        if (output_exists && ::stat(input.c_str(), &in_stat) == 0) {
            if (in_stat.st_dev == out_stat.st_dev && in_stat.st_ino == out_stat.st_ino) return true;
            // Both files exist, so device and inode have settled it and the spelling is not
            // compared.
            continue;
        }
        if (normal_path(input) == normal_path(output)) return true;
    }
    return false;
}

} // namespace tolv::cli
