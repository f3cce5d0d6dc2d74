// text_range.h — checking and clipping ranges of a text without overflow.
//
// Callers may hand in any pair of 64-bit numbers: not-found locations, negative lengths, or a
// location and a length whose sum overflows. Every service checks a range with these before
// it indexes the text.
#ifndef TOLV_TEXT_TEXT_RANGE_H
#define TOLV_TEXT_TEXT_RANGE_H

#include <algorithm>
#include <cstdint>

#include "platform/text.h"

namespace tolv::text {

using platform::NotFound;
using platform::Range;
using platform::String;
using platform::StringView;

inline int64_t textLength(StringView text)
{
    return static_cast<int64_t>(text.size());
}

// True when the range lies inside a text of `length` units (its end may equal the length).
inline bool rangeFits(Range range, int64_t length)
{
    return range.location >= 0 && range.length >= 0 && range.location <= length &&
           range.length <= length - range.location;
}

inline bool locationFits(int64_t location, int64_t length)
{
    return location >= 0 && location <= length;
}

// location + length, saturated instead of overflowing.
inline int64_t saturatedEnd(Range range)
{
    if (range.length > 0 && range.location > INT64_MAX - range.length) return INT64_MAX;
    if (range.length < 0 && range.location < INT64_MIN - range.length) return INT64_MIN;
    return range.location + range.length;
}

// The part of the range inside [0, length], or nullopt-like notFound when it misses the text.
inline Range clipRange(Range range, int64_t length)
{
    const int64_t start = std::clamp<int64_t>(range.location, 0, length);
    const int64_t end = std::clamp<int64_t>(saturatedEnd(range), start, length);
    return platform::makeRange(start, end - start);
}

inline Range noRange()
{
    return platform::notFoundRange();
}

} // namespace tolv::text

#endif
