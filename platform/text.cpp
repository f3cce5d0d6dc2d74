// UTF-8 <-> UTF-16 conversion through ICU, with substitution instead of failure so that no
// input is ever lost as a whole because of one bad byte. ICU takes 32-bit lengths: a longer
// text is converted in pieces, cut where no character is split, so that a text of any length
// converts whole, and the same as in one piece.
#include "platform/text.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <stdexcept>

namespace tolv::platform {

namespace {

constexpr UChar32 Replacement = 0xFFFD;

// A UTF-8 sequence is a lead byte and at most three continuation bytes.
constexpr size_t kMaxContinuationBytes = 3;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

void check(UErrorCode status, const char *conversion)
{
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        throw std::runtime_error(std::string(conversion) + " failed: " + u_errorName(status));
    }
}

} // namespace

namespace detail {

String fromUTF8InPieces(std::string_view utf8, size_t pieceBytes)
{
    pieceBytes = std::clamp(pieceBytes, kMaxContinuationBytes + 1, kMaxUTF8PieceBytes);
    // A UTF-16 text never needs more units than its UTF-8 form has bytes.
    String result(utf8.size(), u'\0');
    size_t written = 0;
    for (size_t at = 0; at < utf8.size();) {
        size_t end = std::min(utf8.size(), at + pieceBytes);
        // The piece ends before a byte that continues no sequence begun in it: a sequence keeps
        // its continuation bytes, and past three of them a byte belongs to no sequence.
        for (size_t back = 0; end < utf8.size() && back <= kMaxContinuationBytes; ++back) {
            if (!isContinuationByte(utf8[end - back])) {
                end -= back;
                break;
            }
        }
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(result.data() + written, static_cast<int32_t>(end - at), &length,
                             utf8.data() + at, static_cast<int32_t>(end - at), Replacement, nullptr,
                             &status);
        check(status, "UTF-8 to UTF-16 conversion");
        written += static_cast<size_t>(length);
        at = end;
    }
    result.resize(written);
    return result;
}

std::string toUTF8InPieces(StringView text, size_t pieceUnits)
{
    pieceUnits = std::clamp(pieceUnits, size_t{2}, kMaxUTF16PieceUnits);
    // At most three bytes per UTF-16 unit (a surrogate pair gives four bytes for two units).
    std::string result(text.size() * 3, '\0');
    size_t written = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.size(), at + pieceUnits);
        // A surrogate pair stays in one piece.
        if (end < text.size() && U16_IS_TRAIL(text[end]) && U16_IS_LEAD(text[end - 1])) --end;
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(result.data() + written, static_cast<int32_t>((end - at) * 3), &length,
                           text.data() + at, static_cast<int32_t>(end - at), Replacement, nullptr,
                           &status);
        check(status, "UTF-16 to UTF-8 conversion");
        written += static_cast<size_t>(length);
        at = end;
    }
    result.resize(written);
    return result;
}

} // namespace detail

String fromUTF8(std::string_view utf8)
{
    return detail::fromUTF8InPieces(utf8, detail::kMaxUTF8PieceBytes);
}

std::string toUTF8(StringView text)
{
    return detail::toUTF8InPieces(text, detail::kMaxUTF16PieceUnits);
}

bool isValidUTF8(std::string_view bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    // U8_NEXT counts in int32_t: a longer text is checked in pieces cut before a lead byte.
    for (size_t at = 0; at < bytes.size();) {
        size_t end = std::min(bytes.size(), at + detail::kMaxUTF8PieceBytes);
        while (end < bytes.size() && end > at && isContinuationByte(bytes[end])) --end;
        if (end == at) return false; // a run of continuation bytes longer than any sequence
        const auto length = static_cast<int32_t>(end - at);
        int32_t offset = 0;
        while (offset < length) {
            UChar32 character = 0;
            U8_NEXT(data + at, offset, length, character);
            if (character < 0) return false;
        }
        at = end;
    }
    return true;
}

icu::UnicodeString toUnicodeString(StringView text)
{
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        throw std::length_error(
            "a text of more than 2^31 UTF-16 units is past what ICU's strings hold");
    }
    return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

String fromUnicodeString(const icu::UnicodeString &text)
{
    return String(text.getBuffer(), static_cast<size_t>(text.length()));
}

} // namespace tolv::platform
