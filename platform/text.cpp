// UTF-8 <-> UTF-16 conversion through ICU, with substitution instead of failure so that no
// input is ever lost as a whole because of one bad byte.
#include "platform/text.h"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace tolv::platform {

namespace {
constexpr UChar32 Replacement = 0xFFFD;
}

String fromUTF8(std::string_view utf8) {
    if (utf8.empty()) return {};
    // A UTF-16 text never needs more units than its UTF-8 form has bytes.
    String result(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length,
                         utf8.data(), static_cast<int32_t>(utf8.size()), Replacement, nullptr,
                         &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return {};
    result.resize(static_cast<size_t>(length));
    return result;
}

std::string toUTF8(StringView text) {
    if (text.empty()) return {};
    // At most three bytes per UTF-16 unit (a surrogate pair gives four bytes for two units).
    std::string result(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length,
                       text.data(), static_cast<int32_t>(text.size()), Replacement, nullptr,
                       &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return {};
    result.resize(static_cast<size_t>(length));
    return result;
}

bool isValidUTF8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 character = 0;
        U8_NEXT(data, offset, length, character);
        if (character < 0) return false;
    }
    return true;
}

icu::UnicodeString toUnicodeString(StringView text) {
    return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

String fromUnicodeString(const icu::UnicodeString& text) {
    return String(text.getBuffer(), static_cast<size_t>(text.length()));
}

}  // namespace tolv::platform
