// previewed_file.cpp — see previewed_file.h.
#include "cli/preview/previewed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tolv::preview {

// Opens a file once, keeps what fstat says of that descriptor, and turns this into a refusal
// sentence or a path to read through. A failure is not thrown: open returns an object whose kind
// and errno describe it. The object owns the descriptor until it is moved from or released, and
// pathOfOpenedFile names the file only until then.
OpenedFile OpenedFile::open(const std::string &path)
{
    OpenedFile file;
    file.fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd_ < 0) {
        file.error_ = errno;
        // ENOTDIR counts as gone too: "a/b.md" gives it once "a" has become a plain file.
        file.kind_ =
            file.error_ == ENOENT || file.error_ == ENOTDIR ? Kind::Missing : Kind::Unreadable;
        return file;
    }
    struct stat info {};
    if (fstat(file.fd_, &info) != 0) {
        file.error_ = errno;
        file.kind_ = Kind::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        file.kind_ = Kind::NotRegular;
    } else {
        file.kind_ = Kind::Regular;
        file.size_ = info.st_size;
    }
    return file;
}

OpenedFile::OpenedFile(OpenedFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), kind_(other.kind_), size_(other.size_),
      error_(other.error_)
{
}

OpenedFile &OpenedFile::operator=(OpenedFile &&other) noexcept
{
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten unclosed.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        kind_ = other.kind_;
        size_ = other.size_;
        error_ = other.error_;
    }
    return *this;
}

OpenedFile::~OpenedFile()
{
    if (fd_ >= 0) ::close(fd_);
}

int OpenedFile::release()
{
    // Leaving -1 behind keeps the destructor from closing the caller's descriptor.
    return std::exchange(fd_, -1);
}

std::optional<std::string> problemWithPreviewed(const OpenedFile &file, const std::string &name)
{
    switch (file.kind()) {
    case OpenedFile::Kind::Missing:
        return name + " is gone";
    case OpenedFile::Kind::NotRegular:
        return name + " is not a regular file";
    case OpenedFile::Kind::Unreadable:
        return "cannot read " + name + ": " + std::strerror(file.error());
    case OpenedFile::Kind::Regular:
        break;
    }
    // The limit itself still passes: 67108864 bytes are accepted, 67108865 refused.
    if (file.size() > kLargestPreviewedFile) {
        return name + " is larger than the " +
               std::to_string(kLargestPreviewedFile / (1024 * 1024)) + " MiB a preview reads";
    }
    return std::nullopt;
}

std::string pathOfOpenedFile(const OpenedFile &file)
{
    return "/proc/self/fd/" + std::to_string(file.fd());
}

} // namespace tolv::preview
