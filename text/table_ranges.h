// table_ranges.h — tables in raw text, by a line scanner.
//
// A table run is a line holding a "|" followed by lines that each hold a "|" or are blank. It
// is a table only as the table grammar would read one: a separator line (cells of "-" or "="
// with optional ":" and "+", between "|") directly under a header row and over a body row,
// and not inside a fenced code block nor indented as code. So two lines of a shell pipeline
// are no table.
//
//   tableRangesInRange(text, range)    the tables inside the range, in text order (each with
//                                      the blank lines that follow it), or none when the
//                                      range leaves the text.
//   tableRangeForRange(text, range)    the one table the range touches, with a caption line
//                                      ('[...]') directly above or below it, line ends
//                                      trimmed; no range when it touches none or two.
//   captionForTableAtRange(text, range)
//                                      that table's caption: the line above wins over the one
//                                      below; '[Results][tab1]' answers 'tab1', '[Results]'
//                                      answers 'Results'.
// The lookups for one range read only the table's lines and the fenced blocks of the text.
#ifndef TOLV_TEXT_TABLE_RANGES_H
#define TOLV_TEXT_TABLE_RANGES_H

#include <optional>
#include <vector>

#include "text/text_range.h"

namespace tolv::text {

std::optional<std::vector<Range>> tableRangesInRange(StringView text, Range range);
Range tableRangeForRange(StringView text, Range range);
std::optional<String> captionForTableAtRange(StringView text, Range range);

// For callers that ask about many tables of one text: the fenced blocks, read once by the
// caller (fencedCodeRanges), are passed in.
Range tableRangeForRangeWithFences(StringView text, Range range, const std::vector<Range> &fences);
// The captions (or labels) of every table in the range that has one, in text order.
std::vector<String> tableCaptionsInRange(StringView text, Range range);
// Every table in the range as tableRangeForRange answers it (caption lines included, line ends
// trimmed), with its caption when it has one; in text order.
struct CaptionedTable {
    Range range;
    std::optional<String> caption;
};
std::vector<CaptionedTable> captionedTablesInRange(StringView text, Range range);

// The caption test: a line that begins with "[" and holds a "]" after it.
bool isCaptionLine(StringView line);

} // namespace tolv::text

#endif
