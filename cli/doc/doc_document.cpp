#include "cli/doc/doc_document.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "text/utf8_offsets.h"

namespace tolv::cli::doc {

namespace {

// All bytes of `fd`; false with errno set on a read error.
bool readAll(int fd, std::string& bytes) {
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

// The file's bytes, or nullopt with the name and the reason: a read that failed is never
// taken for an empty document.
std::optional<std::string> readBytes(const std::string& name, std::string& error) {
    std::string bytes;
    if (name == "-") {
        if (!readAll(STDIN_FILENO, bytes)) {
            error = std::string("cannot read standard input: ") + std::strerror(errno);
            return std::nullopt;
        }
        return bytes;
    }
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    int saved = errno;
    if (ok && S_ISDIR(info.st_mode)) {
        ok = false;
        saved = EISDIR;
    }
    if (ok && !readAll(fd, bytes)) {
        ok = false;
        saved = errno;
    }
    ::close(fd);
    if (!ok) {
        error = "cannot read " + name + ": " + std::strerror(saved);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<Document> loadDocument(const std::string& name, std::string& error) {
    const auto bytes = readBytes(name, error);
    if (!bytes) return std::nullopt;
    Document document;
    document.name = name;
    platform::TextEncoding encoding = platform::TextEncoding::UTF8;
    document.text = platform::decodeTextWithDetectedEncoding(*bytes, &encoding);
    document.storedAsUTF8 = encoding == platform::TextEncoding::UTF8;
    return document;
}

int64_t OffsetUnits::shown(int64_t location) const {
    return utf8_ ? text::byteOffsetForCharacterOffset(text_, location) : location;
}

std::pair<int64_t, int64_t> OffsetUnits::shown(platform::Range range) const {
    if (!utf8_) return {range.location, range.length};
    const int64_t start = shown(range.location);
    return {start, shown(platform::rangeMax(range)) - start};
}

std::optional<int64_t> OffsetUnits::parse(const std::string& offset) const {
    int64_t value = 0;
    const auto [end, status] = std::from_chars(offset.data(), offset.data() + offset.size(), value);
    if (status != std::errc() || end != offset.data() + offset.size() || value < 0) {
        return std::nullopt;
    }
    if (utf8_) return text::characterOffsetForByteOffset(text_, value);
    return value <= static_cast<int64_t>(text_.size()) ? value : platform::NotFound;
}

}  // namespace tolv::cli::doc
