// text.h — the platform text type: UTF-16 strings, ranges in UTF-16 units, UTF-8 conversion.
//
//   String                       std::u16string; one element is one UTF-16 code unit, so string
//                                lengths and offsets are in the same units as Range.
//   Range{location, length}      a span of UTF-16 units; NotFound (INT64_MAX) marks "no range".
//   makeRange, notFoundRange, rangeMax, locationInRange, rangeIsNotFound, rangesEqual
//   fromUTF8(bytes)              UTF-8 -> String; ill-formed bytes become U+FFFD.
//   toUTF8(text)                 String -> UTF-8; unpaired surrogates become U+FFFD.
//                                Both convert a text of any length whole (ICU's 32-bit lengths
//                                are met by converting in pieces); they throw std::bad_alloc
//                                when memory runs out, and never answer an empty text for one.
//   isValidUTF8(bytes)           true when the bytes are well-formed UTF-8.
//   toUnicodeString / fromUnicodeString
//                                bridges to icu::UnicodeString for ICU services (regular
//                                expressions, break iterators, character properties).
#ifndef TOLV_PLATFORM_TEXT_H
#define TOLV_PLATFORM_TEXT_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace tolv::platform {

using String = std::u16string;
using StringView = std::u16string_view;

// The location of a range that was not found: the largest signed 64-bit integer.
inline constexpr int64_t NotFound = std::numeric_limits<int64_t>::max();

struct Range {
    int64_t location = NotFound;
    int64_t length = 0;

    friend constexpr bool operator==(const Range &, const Range &) = default;
};

constexpr Range makeRange(int64_t location, int64_t length)
{
    return Range{location, length};
}
constexpr Range notFoundRange()
{
    return Range{NotFound, 0};
}
constexpr bool rangeIsNotFound(Range range)
{
    return range.location == NotFound;
}
// One past the last unit of the range.
constexpr int64_t rangeMax(Range range)
{
    return range.location + range.length;
}
constexpr bool locationInRange(int64_t location, Range range)
{
    return location >= range.location && location - range.location < range.length;
}
constexpr bool rangesEqual(Range a, Range b)
{
    return a == b;
}

String fromUTF8(std::string_view utf8);
std::string toUTF8(StringView text);

namespace detail {
// The largest piece given to ICU in one call: its lengths are int32_t, and a piece's output
// (up to three UTF-8 bytes per UTF-16 unit) must fit them too.
inline constexpr size_t kMaxUTF8PieceBytes = static_cast<size_t>(INT32_MAX);
inline constexpr size_t kMaxUTF16PieceUnits = static_cast<size_t>(INT32_MAX) / 3;
// The conversions with the piece size as a parameter, so that tests cut small texts into
// pieces as a text of gigabytes is cut.
String fromUTF8InPieces(std::string_view utf8, size_t pieceBytes);
std::string toUTF8InPieces(StringView text, size_t pieceUnits);
} // namespace detail
bool isValidUTF8(std::string_view bytes);

// A copy of the text as an ICU string (ICU strings are UTF-16 as well, so offsets carry over);
// std::length_error for a text longer than an ICU string holds.
icu::UnicodeString toUnicodeString(StringView text);
String fromUnicodeString(const icu::UnicodeString &text);

} // namespace tolv::platform

#endif
