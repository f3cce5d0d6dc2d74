// list_ranges.h — lists in raw text, by a line scanner.
//
//   listRangeForLocation(text, location)   the whole list around the location, or no range.
//       A list starts at a marker line ("*", "+", "-" or a number and a period, then a space or
//       tab, after at most three spaces) that follows a blank line or opens the search region,
//       and ends at the first run of blank lines followed by a line that is neither indented
//       (a tab or four spaces) nor a list item; the answer runs from the first marker to the
//       end of the last non-blank line. The search region lies between the nearest paragraph
//       starts (a line beginning with a letter or "#" after a blank line) around the location,
//       and past any header line in it.
//   listRangesInText(text)                 every list of the text, in text order, as
//       listRangeForLocation answers each. A list begins only at a marker line that opens the
//       text or follows a blank or heading line, so the finder is asked once per block, never
//       once per item line.
//   oldlistRangeForLocation(text, location)
//       the same by a simpler rule over the whole text: a list ends at a blank run followed by
//       any line that is not a list item.
//   listRangeForRange(text, range)         the one list covering both ends of the range.
//   listItemRangesForRange(text, range)    the item texts of that list.
//   listItemMarkersForRange(text, range)   the markers of the items on the lines the range
//                                          touches (whole lines: a range that starts in the
//                                          middle of a line takes no marker from there).
//   listDepthForLocation(text, location)   0 outside a list, -1 before the first marker, else
//                                          the depth of the line of the last marker before it.
//   listDepth, leadingSpace, leadingSpaceEffectiveWidth
//                                          of the text's first line; a tab counts 8 columns
//                                          when the user default "tabIsEightSpaces" is on,
//                                          else 4; depth is width / 4.
// Each call reads the search region once: a per-keystroke cost linear in the text.
#ifndef TOLV_TEXT_LIST_RANGES_H
#define TOLV_TEXT_LIST_RANGES_H

#include <optional>
#include <vector>

#include "text/text_range.h"

namespace tolv::text {

Range listRangeForLocation(StringView text, int64_t location);
std::vector<Range> listRangesInText(StringView text);
Range oldlistRangeForLocation(StringView text, int64_t location);
Range listRangeForRange(StringView text, Range range);
std::optional<std::vector<Range>> listItemRangesForRange(StringView text, Range range);
std::optional<std::vector<Range>> listItemMarkersForRange(StringView text, Range range);
int32_t listDepthForLocation(StringView text, int64_t location);

int32_t listDepth(StringView text);
std::optional<String> leadingSpace(StringView text);
int32_t leadingSpaceEffectiveWidth(StringView text);

} // namespace tolv::text

#endif
