// previewed_file.h — opening a file the preview host reads or serves, without ever blocking.
//
// OpenedFile::open(path) opens read-only with O_NONBLOCK, so that a FIFO or a device put in
// the file's place opens at once instead of waiting for a writer, and looks at what it opened
// (fstat, never the name again, which may have changed since): only a regular file is one to
// read. problemWithPreviewed(file, name) says, in a sentence fit for a page or an error
// message, why a file cannot be previewed (gone, not a regular file, larger than
// kLargestPreviewedFile, unreadable), or nothing when it can.
#ifndef TOLV_CLI_PREVIEW_PREVIEWED_FILE_H
#define TOLV_CLI_PREVIEW_PREVIEWED_FILE_H

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tolv::preview {

// The most a preview reads of a document: far above any text written by hand (the merge of
// several documents is capped at the same 64 MiB), and low enough that a file grown without
// bound, or a device, cannot take the host's memory. Files that are only served (images) are
// streamed and have no such limit.
inline constexpr off_t kLargestPreviewedFile = off_t{64} * 1024 * 1024;

class OpenedFile {
public:
    enum class Kind { Regular, Missing, NotRegular, Unreadable };

    static OpenedFile open(const std::string &path);

    OpenedFile(OpenedFile &&other) noexcept;
    OpenedFile &operator=(OpenedFile &&other) noexcept;
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;
    ~OpenedFile();

    Kind kind() const { return kind_; }
    int fd() const { return fd_; }
    off_t size() const { return size_; }
    int error() const { return error_; } // errno of a failed open or fstat
    // Hands the descriptor over: the caller closes it.
    int release();

private:
    OpenedFile() = default;

    int fd_ = -1;
    Kind kind_ = Kind::Unreadable;
    off_t size_ = 0;
    int error_ = 0;
};

std::optional<std::string> problemWithPreviewed(const OpenedFile &file, const std::string &name);

// The name under which the plug-in reads the very file that was opened and checked (the
// descriptor's entry in /proc/self/fd), so that nothing put under the file's name in the
// meantime is read instead.
std::string pathOfOpenedFile(const OpenedFile &file);

} // namespace tolv::preview

#endif
