// UUID text form: 8-4-4-4-12 hexadecimal digits.
#include "platform/uuid.h"

namespace tolv::platform {

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
constexpr bool isDashPosition(size_t i)
{
    return i == 8 || i == 13 || i == 18 || i == 23;
}
} // namespace

// The fixed length keeps text[i + 1] in bounds, since the digits between dashes come in whole
// pairs. Either letter case is accepted.
std::optional<UUID> UUID::fromString(std::string_view text)
{
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    size_t byte = 0;
    for (size_t i = 0; i < text.size();) {
        if (isDashPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isDashPosition(i + 1)) return std::nullopt;
        // Two digits make one byte, the high one first: "4F" gives 4 * 16 + 15 = 79.
        bytes[byte++] = static_cast<uint8_t>(high * 16 + low);
        i += 2;
    }
    return fromBytes(bytes);
}

std::string UUID::toString() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes_.size(); ++i) {
        // These are byte indexes, not text positions: four bytes make eight digits, so the dash
        // before byte 4 lands at position 8, and the others at 13, 18 and 23, where fromString
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(digits[bytes_[i] >> 4]);
        text.push_back(digits[bytes_[i] & 0xF]);
    }
    return text;
}

} // namespace tolv::platform
