// block_ranges.h — the block around a location, and the block lists of a range.
//
// Blocks are separated by blank lines: a line feed, a line of only spaces and tabs (a carriage
// return before its line feed included), and a line feed.
//
//   blockRangeForLocation(text, location)  the block around the location, widened so that it
//                                          never cuts an HTML comment, a Critic mark, a list,
//                                          a run of block-quote blocks or a fenced code block.
//   blockRangeForRange(text, range)        from the block at the range's start to the block at
//                                          its end.
//   blockRangesForText(text)               every block of the text in order, as
//                                          blockRangeForLocation answers each (blocks that one
//                                          widening joins are one), from one reading of the
//                                          text's comments, Critic marks and fences.
//   trimmedRangeOfParagraphAtRange(text, range)
//                                          the first letter or digit of the paragraph(s) the
//                                          range touches.
//   paragraphRangesInRange(text, range)    paragraphs (not starting with blanks, ">", "#", a
//                                          numbered item or "* "), without the blank lines.
//   blockRangesInRange(text, range)        blocks with the blank lines after them; a block that
//                                          starts with "|" and is a table is the table.
//   blockquoteRangesInRange(text, range)   runs of quoted lines of one depth (1 to 9), up to a
//                                          blank line or a line of another depth; unquoted lines
//                                          continue a run.
// Each is a scan over lines, linear in the text.
#ifndef TOLV_TEXT_BLOCK_RANGES_H
#define TOLV_TEXT_BLOCK_RANGES_H

#include <optional>
#include <vector>

#include "text/text_range.h"

namespace tolv::text {

Range blockRangeForLocation(StringView text, int64_t location);
Range blockRangeForRange(StringView text, Range range);
std::vector<Range> blockRangesForText(StringView text);
Range trimmedRangeOfParagraphAtRange(StringView text, Range range);
std::vector<Range> paragraphRangesInRange(StringView text, Range range);
std::optional<std::vector<Range>> blockRangesInRange(StringView text, Range range);
std::optional<std::vector<Range>> blockquoteRangesInRange(StringView text, Range range);

} // namespace tolv::text

#endif
