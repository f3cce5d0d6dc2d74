/*
 * Narrows and widens ranges by walking from their ends one code point at a time, so that surrogate
 * pairs stay whole. The named trims only choose a character set for one of two shared loops: one
 * trims each end by itself, the other drops equal characters from both ends together. Line and
 * paragraph ranges share wholeLines and differ in whether U+2028 ends a line.
 */
#include "text/range_trimming.h"

#include "platform/characters.h"

namespace tolv::text {

using platform::codePointAt;
using platform::codePointBefore;
using platform::makeRange;

namespace {

// The set is read by code point too, so half of a surrogate pair is not compared alone. Its
// characters are all literal, "-" included.
bool inSet(StringView set, char32_t c)
{
    for (size_t i = 0; i < set.size();) {
        size_t units = 0;
        if (codePointAt(set, i, &units) == c) return true;
        i += units;
    }
    return false;
}

// Form feed, vertical tab and U+0085 do not end a line here.
bool isLineTerminator(char32_t c, bool lineSeparatorBreaks)
{
    return c == u'\n' || c == u'\r' || c == 0x2029 || (lineSeparatorBreaks && c == 0x2028);
}

Range wholeLines(StringView text, Range range, bool lineSeparatorBreaks)
{
    const int64_t length = textLength(text);
    if (!rangeFits(range, length)) return noRange();
    auto start = static_cast<size_t>(range.location);
    // A location between the two units of "\r\n" belongs to the line the pair ends.
    if (start > 0 && start < text.size() && text[start] == u'\n' && text[start - 1] == u'\r')
        --start;
    // Stops just after the previous terminator, which belongs to the line before.
    while (start > 0) {
        size_t units = 0;
        const char32_t c = codePointBefore(text, start, &units);
        if (isLineTerminator(c, lineSeparatorBreaks)) break;
        start -= units;
    }
    // The last character of the range picks the last line, not the position after it: in "ab\ncd"
    // the range (0,3) ends on the line feed and stays (0,3) instead of taking in "cd".
    auto last = static_cast<size_t>(range.length > 0 ? rangeMax(range) - 1 : range.location);
    last = platform::boundaryAtOrBefore(text, last);
    size_t end = last;
    while (end < text.size()) {
        size_t units = 0;
        const char32_t c = codePointAt(text, end, &units);
        end += units;
        if (isLineTerminator(c, lineSeparatorBreaks)) {
            // A carriage return and its line feed are one terminator; stopping between them would
            // split the pair.
            if (c == u'\r' && end < text.size() && text[end] == u'\n') ++end;
            break;
        }
    }
    return makeRange(static_cast<int64_t>(start), static_cast<int64_t>(end - start));
}

} // namespace

bool rangeIsValid(StringView text, Range range)
{
    return range.location != NotFound && rangeFits(range, textLength(text));
}

Range trimCharactersInStringFromRange(StringView text, StringView set, Range range)
{
    if (!rangeFits(range, textLength(text))) return noRange();
    auto start = static_cast<size_t>(range.location);
    auto end = static_cast<size_t>(rangeMax(range));
    while (start < end) {
        size_t units = 0;
        if (!inSet(set, codePointAt(text, start, &units))) break;
        start += units;
    }
    // Without this return, a range of only set characters would shrink to an empty one at its end.
    if (start == end) return range;
    while (end > start) {
        size_t units = 0;
        if (!inSet(set, codePointBefore(text, end, &units))) break;
        end -= units;
    }
    return makeRange(static_cast<int64_t>(start), static_cast<int64_t>(end - start));
}

Range trimMatchingCharactersInStringFromRange(StringView text, StringView set, Range range)
{
    if (!rangeFits(range, textLength(text))) return noRange();
    // A pair needs two characters, and an empty range at the text's end has none to read.
    if (range.length < 2) return range;
    auto start = static_cast<size_t>(range.location);
    auto end = static_cast<size_t>(rangeMax(range));
    // Each pass takes one character from both ends: "***" leaves the middle one, (1,1), and "**"
    // leaves the empty range (1,0). "*a_" is untouched because its ends differ.
    for (;;) {
        size_t frontUnits = 0, backUnits = 0;
        const char32_t front = codePointAt(text, start, &frontUnits);
        const char32_t back = codePointBefore(text, end, &backUnits);
        // The two characters must be distinct ones.
        if (start + frontUnits > end - backUnits) break;
        if (front != back || !inSet(set, front)) break;
        start += frontUnits;
        end -= backUnits;
    }
    return makeRange(static_cast<int64_t>(start), static_cast<int64_t>(end - start));
}

Range trimSpaceFromRange(StringView text, Range range)
{
    return trimCharactersInStringFromRange(text, u" \t\r\n", range);
}

Range trimNewlinesFromRange(StringView text, Range range)
{
    return trimCharactersInStringFromRange(text, u"\r\n", range);
}

Range trimStrongEmphMarkersFromRange(StringView text, Range range)
{
    return trimCharactersInStringFromRange(text, u"*_", range);
}

Range trimMatchingStrongEmphMarkersFromRange(StringView text, Range range)
{
    return trimMatchingCharactersInStringFromRange(text, u"*_", range);
}

Range trimSpaceAndMarkupFromRange(StringView text, Range range)
{
    return trimCharactersInStringFromRange(text, u" \t\r\n*#-+", range);
}

// In "a\n\n b" the range (4,1) walks back to 1, skips the line feed there and becomes (2,3): the
// empty line is included, the end of the line "a" is not.
Range extendRangeByWhitespace(StringView text, Range range)
{
    if (!rangeFits(range, textLength(text))) return noRange();
    const auto isBlank = [](char32_t c) {
        return platform::isWhiteSpace(c) || platform::isLineBreak(c);
    };
    auto start = static_cast<size_t>(range.location);
    while (start > 0) {
        size_t units = 0;
        if (!isBlank(codePointBefore(text, start, &units))) break;
        start -= units;
    }
    // `start` is now just after the last character of the text before (or 0); skip one line
    // feed so that the range begins on a line of its own.
    if (start > 0 && start < text.size() && text[start] == u'\n') ++start;
    auto end = static_cast<size_t>(rangeMax(range));
    size_t scan = end;
    while (scan < text.size()) {
        size_t units = 0;
        if (!isBlank(codePointAt(text, scan, &units))) break;
        scan += units;
    }
    if (scan < text.size()) end = scan;
    return makeRange(static_cast<int64_t>(start), static_cast<int64_t>(end - start));
}

Range lineRangeForRange(StringView text, Range range)
{
    return wholeLines(text, range, true);
}

// With U+2028 between "a" and "b", a location on "a" gives the line (0,2) but the paragraph (0,3).
Range paragraphRangeForRange(StringView text, Range range)
{
    return wholeLines(text, range, false);
}

} // namespace tolv::text
