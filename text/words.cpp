/*
 * Finds words near a range and rebuilds texts from their pieces. The two finders step by whole
 * code points, and rangeOfNextWordFromRange only locates a starting character before leaving the
 * word's extent to rangeOfWordAtRange. The word and space functions split the text into views,
 * then join them with single spaces; the line ending functions share one replacement loop.
 */
#include "text/words.h"

#include <vector>

#include "platform/characters.h"

namespace tolv::text {

using platform::codePointAt;
using platform::codePointBefore;
using platform::makeRange;

bool isWordCharacter(char32_t c)
{
    if (c == u'<' || c == u'>') return false;
    return platform::isAlphanumeric(c) || c == u'.' || c == u'!' || c == u'?' || c == u',';
}

Range rangeOfWordAtRange(StringView text, Range range)
{
    if (range.location == NotFound) return makeRange(NotFound, range.length);
    const size_t length = text.size();
    // Negative locations and oversized ranges are clamped here, and a negative length becomes an
    // empty range, so the indexing below stays inside the text.
    Range clipped = clipRange(range, textLength(text));
    // Between two non-word characters the search moves one character on and tries again. A
    // loop, not a call per step: a long run of spaces would otherwise exhaust the stack. Each
    // step looks at a constant number of characters, so the whole walk is linear.
    for (;;) {
        auto start = platform::boundaryAtOrBefore(text, static_cast<size_t>(clipped.location));
        const size_t caret = start;
        while (start > 0) {
            size_t units = 0;
            if (!isWordCharacter(codePointBefore(text, start, &units))) break;
            start -= units;
        }
        // An empty range grows both ways from the same boundary, even when it lay inside a pair. A
        // non-empty one keeps its whole content, non-word characters included, and grows only
        // outward from its ends.
        auto end = clipped.length == 0
                       ? caret
                       : platform::boundaryAtOrAfter(text, static_cast<size_t>(rangeMax(clipped)));
        while (end < length) {
            size_t units = 0;
            if (!isWordCharacter(codePointAt(text, end, &units))) break;
            end += units;
        }
        // Only an empty range can get here with nothing found. In "a  b", {2, 0} has a space on
        // either side, moves to 3 and answers {3, 1}. At the end of the text the empty range is
        // returned instead, which ends the loop.
        if (start == end && start < length) {
            size_t units = 0;
            codePointAt(text, start, &units);
            clipped = makeRange(static_cast<int64_t>(start + units), 0);
            continue;
        }
        return makeRange(static_cast<int64_t>(start), static_cast<int64_t>(end - start));
    }
}

Range rangeOfNextWordFromRange(StringView text, Range range)
{
    if (!rangeFits(range, textLength(text))) return noRange();
    auto position = static_cast<size_t>(rangeMax(range));
    if (position >= text.size()) return noRange();
    // The search starts one character after the range, past the space that usually ends it.
    size_t units = 0;
    codePointAt(text, platform::boundaryAtOrBefore(text, position), &units);
    position = platform::boundaryAtOrBefore(text, position) + units;
    while (position < text.size()) {
        const char32_t c = codePointAt(text, position, &units);
        // Punctuation alone does not start a word, but the call widens backward over it: after {0,
        // 1} in "a .b" the search stops at "b" and answers {2, 2}, the range of ".b".
        if (platform::isAlphanumeric(c)) {
            return rangeOfWordAtRange(text, makeRange(static_cast<int64_t>(position), 0));
        }
        position += units;
    }
    return noRange();
}

namespace {

// The pieces are views into `text` and must not outlive it. Separators at either end or in a row
// yield no empty piece.
template <typename IsSeparator>
std::vector<StringView> splitDroppingEmpty(StringView text, IsSeparator isSeparator)
{
    std::vector<StringView> pieces;
    size_t start = 0;
    size_t position = 0;
    while (position < text.size()) {
        size_t units = 0;
        const char32_t c = codePointAt(text, position, &units);
        if (isSeparator(c)) {
            if (position > start) pieces.push_back(text.substr(start, position - start));
            start = position + units;
        }
        position += units;
    }
    if (position > start) pieces.push_back(text.substr(start, position - start));
    return pieces;
}

String joinWithSpaces(const std::vector<StringView> &pieces, size_t count)
{
    String result;
    for (size_t i = 0; i < pieces.size() && i < count; ++i) {
        if (i > 0) result += u' ';
        result += pieces[i];
    }
    return result;
}

String replaceLineFeeds(StringView text, StringView replacement)
{
    String result;
    result.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit == u'\n') {
            result += replacement;
        } else {
            result += unit;
        }
    }
    return result;
}

} // namespace

String firstNWords(StringView text, int64_t count)
{
    // Must precede the cast to size_t below, where a negative count would become a huge one.
    if (count <= 0) return {};
    const auto pieces = splitDroppingEmpty(
        text, [](char32_t c) { return platform::isWhiteSpace(c) || platform::isLineBreak(c); });
    return joinWithSpaces(pieces, static_cast<size_t>(count));
}

// Spaces at the start and end vanish too, since they yield no piece: " a  b " becomes "a b".
String stringWithNormalizedWhiteSpace(StringView text)
{
    const auto pieces = splitDroppingEmpty(text, [](char32_t c) { return c == u' '; });
    return joinWithSpaces(pieces, pieces.size());
}

String reverseString(StringView text)
{
    String result;
    result.reserve(text.size());
    size_t end = text.size();
    while (end > 0) {
        size_t units = 0;
        codePointBefore(text, end, &units);
        // The units of one code point are copied in their own order, so a surrogate pair stays
        // valid in the reversed text.
        result.append(text.substr(end - units, units));
        end -= units;
    }
    return result;
}

String stringwithOldMacLineEndings(StringView text)
{
    return replaceLineFeeds(text, u"\r");
}

String stringWithWindowsLineEndings(StringView text)
{
    return replaceLineFeeds(text, u"\r\n");
}

} // namespace tolv::text
