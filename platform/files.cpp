// Whole-file reading with the encoding guess the preview relies on: a file that is not UTF-8
// must still show as text rather than as nothing.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

#include "tolv/bounded_read.h"
#include "tolv/compat.h"

namespace tolv::platform {

std::optional<std::string> readFileBytes(const std::string &path, std::string *reason)
{
    // O_CLOEXEC keeps the descriptor out of programs that another thread may start during the
    // read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    struct stat info {};
    // Starting as failed lets the folder branch, which reads nothing, reach the error return with
    // its EISDIR as the reason.
    ReadEnd end = ReadEnd::failed;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EISDIR; // a folder opens on Linux but has no bytes to give
    } else {
        end = read_descriptor_bounded(fd, bytes);
    }
    // The close may overwrite errno, so the value is kept first for the reason text below.
    const int saved = errno;
    ::close(fd);
    if (end == ReadEnd::whole) return bytes;
    // Passing the limit is no system error, so its text comes from past_limit_reason and not from
    // errno.
    if (reason) *reason = end == ReadEnd::past_limit ? past_limit_reason() : std::strerror(saved);
    return std::nullopt;
}

bool writeFileBytes(const std::string &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what the stream still buffers, so an error such as a full disk may show only
    // now. Left to the destructor, it would come too late for the return value.
    out.close();
    return !out.fail();
}

namespace {

TextEncoding platformEncoding(tolv_text_encoding encoding)
{
    // Without a default label the compiler can warn when an enumerator is not handled; the return
    // after the switch covers values outside the enumeration.
    switch (encoding) {
    case TOLV_ENCODING_UTF8:
        return TextEncoding::UTF8;
    case TOLV_ENCODING_UTF16_LE:
        return TextEncoding::UTF16LittleEndian;
    case TOLV_ENCODING_UTF16_BE:
        return TextEncoding::UTF16BigEndian;
    case TOLV_ENCODING_UTF32_LE:
        return TextEncoding::UTF32LittleEndian;
    case TOLV_ENCODING_UTF32_BE:
        return TextEncoding::UTF32BigEndian;
    case TOLV_ENCODING_WINDOWS_1252:
        return TextEncoding::Windows1252;
    }
    return TextEncoding::UTF8;
}

} // namespace

String decodeTextWithDetectedEncoding(std::string_view bytes, TextEncoding *usedEncoding)
{
    tolv_text_encoding encoding = TOLV_ENCODING_UTF8;
    size_t length = 0;
    // The decoder's buffer is released with free, not delete, and the unique_ptr does so even if
    // fromUTF8 throws.
    std::unique_ptr<char, decltype(&std::free)> text(
        tolv_decode_text(bytes.data(), bytes.size(), &encoding, &length), &std::free);
    // A null result is reported as lack of memory, so callers never get it as empty text.
    if (!text) throw std::bad_alloc();
    if (usedEncoding) *usedEncoding = platformEncoding(encoding);
    return fromUTF8(std::string_view(text.get(), length));
}

std::optional<String> readFileWithDetectedEncoding(const std::string &path,
                                                   TextEncoding *usedEncoding)
{
    // When the read fails, usedEncoding is left untouched, so it has meaning only beside a
    // returned text.
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return decodeTextWithDetectedEncoding(*bytes, usedEncoding);
}

std::optional<String> readFileAsUTF8(const std::string &path)
{
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    std::string_view view(*bytes);
    // The view drops the mark without copying: EF BB BF 41 leaves just 41 to check and convert.
    if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    if (!isValidUTF8(view)) return std::nullopt;
    return fromUTF8(view);
}

} // namespace tolv::platform
