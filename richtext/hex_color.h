// hex_color.h — colours written as hexadecimal text, as style sheets store them.
//
//   colorWithHexString(text)   every "#" removed; then 3 digits RGB, 4 digits ARGB, 6 digits
//                              RRGGBB or 8 digits AARRGGBB. Note that alpha comes FIRST in the
//                              4- and 8-digit forms, unlike CSS (#RRGGBBAA): stored settings
//                              are written that way. Any other length, or any character that
//                              is not a hexadecimal digit, gives no colour.
//   colorComponentFrom(text, start, length)
//                              the component at [start, start + length) divided by 255; a
//                              one-digit component is doubled ('F' reads as 'FF'). No value
//                              when the span leaves the text or holds a non-digit; the value
//                              is clamped to 0..1 (a span of more than two digits would exceed
//                              it).
#ifndef TOLV_RICHTEXT_HEX_COLOR_H
#define TOLV_RICHTEXT_HEX_COLOR_H

#include <cstdint>
#include <optional>

#include "platform/color.h"
#include "platform/text.h"

namespace tolv::richtext {

std::optional<platform::Color> colorWithHexString(platform::StringView text);
std::optional<double> colorComponentFrom(platform::StringView text, int64_t start, int64_t length);

} // namespace tolv::richtext

#endif
