/*
 * Turns hexadecimal colour text into a device RGB colour. colorWithHexString drops the number
 * signs, picks component offsets by how many characters remain, and reads the components through
 * colorComponentFrom, which checks the span and takes digit values from hexDigit. An empty result
 * at any step is passed up, so one bad character refuses the whole colour.
 */
#include "richtext/hex_color.h"

#include <algorithm>

namespace tolv::richtext {

using platform::String;
using platform::StringView;

namespace {

std::optional<unsigned> hexDigit(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    return std::nullopt;
}

// Enough digits for any component; longer spans are refused before they could overflow.
constexpr int64_t kMaxComponentDigits = 8;

} // namespace

std::optional<double> colorComponentFrom(StringView text, int64_t start, int64_t length)
{
    const auto size = static_cast<int64_t>(text.size());
    // Comparing length with size - start, instead of adding start and length, cannot overflow on
    // huge arguments.
    if (start < 0 || length <= 0 || start > size || length > size - start) return std::nullopt;
    String digits(text.substr(static_cast<size_t>(start), static_cast<size_t>(length)));
    // Any length but two is doubled, so 3 digits become 6, and a span of 5 becomes 10 and is
    // refused below.
    if (digits.size() != 2) digits += digits;
    if (static_cast<int64_t>(digits.size()) > kMaxComponentDigits) return std::nullopt;
    uint64_t value = 0;
    for (const char16_t unit : digits) {
        const auto digit = hexDigit(unit);
        if (!digit) return std::nullopt;
        // For "8", doubled to "88", this gives 8 * 16 + 8 = 136, and 136 / 255 is about 0.53.
        value = value * 16 + *digit;
    }
    return std::clamp(static_cast<double>(value) / 255.0, 0.0, 1.0);
}

std::optional<platform::Color> colorWithHexString(StringView text)
{
    String digits;
    for (const char16_t unit : text) {
        if (unit != u'#') digits += unit;
    }
    // Offsets of alpha, red, green, blue; -1 for an alpha of 1.
    struct Layout {
        int64_t alpha, red, green, blue, width;
    };
    Layout layout{};
    // Only the count is checked here; a character that is not a digit fails later, when its
    // component is read.
    switch (digits.size()) {
    case 3:
        layout = {-1, 0, 1, 2, 1};
        break;
    case 4:
        layout = {0, 1, 2, 3, 1};
        break;
    case 6:
        layout = {-1, 0, 2, 4, 2};
        break;
    case 8:
        layout = {0, 2, 4, 6, 2};
        break;
    default:
        return std::nullopt;
    }
    const auto red = colorComponentFrom(digits, layout.red, layout.width);
    const auto green = colorComponentFrom(digits, layout.green, layout.width);
    const auto blue = colorComponentFrom(digits, layout.blue, layout.width);
    const auto alpha = layout.alpha < 0 ? std::optional<double>(1.0)
                                        : colorComponentFrom(digits, layout.alpha, layout.width);
    if (!red || !green || !blue || !alpha) return std::nullopt;
    return platform::Color::deviceRGB(*red, *green, *blue, *alpha);
}

} // namespace tolv::richtext
