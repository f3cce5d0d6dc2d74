/*
 * Measures attributed text by cutting a range into attribute runs and summing the width that the
 * subclass's widthOfText gives for each run in its font.
 */
#include "richtext/text_measurement.h"

#include <algorithm>

#include "platform/characters.h"

namespace tolv::richtext {

double TextMeasurer::widthOfRange(const AttributedString &text, platform::Range range) const
{
    if (range.location == platform::NotFound || range.location < 0 || range.length <= 0) return 0;
    // The length is capped before the addition, so a huge one cannot overflow: with 10 units of
    // text, location 4 and the largest length give min(10, 14) = 10.
    const int64_t end =
        std::min(text.length(), range.location + std::min(range.length, text.length()));
    double width = 0;
    int64_t at = range.location;
    while (at < end) {
        platform::Range run;
        const Attributes attributes = text.attributesAtIndex(at, &run);
        // A run can reach past the requested range, so it is cut at the range's end.
        const int64_t runEnd = std::min(end, platform::rangeMax(run));
        auto font = attributes.find(AttributeKey::Font);
        width +=
            widthOfText(platform::StringView(text.string())
                            .substr(static_cast<size_t>(at), static_cast<size_t>(runEnd - at)),
                        font != attributes.end() ? std::get<Font>(font->second) : defaultFont());
        at = runEnd;
    }
    return width;
}

double MonospaceMeasurer::widthOfText(platform::StringView text, const Font &font) const
{
    size_t characters = 0;
    for (size_t i = 0; i < text.size();) {
        // A surrogate pair advances two units but counts once: a letter and a pair at size 12 give
        // 2 * 0.6 * 12 = 14.4 points.
        size_t units = 1;
        platform::codePointAt(text, i, &units);
        i += units;
        ++characters;
    }
    return static_cast<double>(characters) * kAdvancePerEm * font.size;
}

} // namespace tolv::richtext
