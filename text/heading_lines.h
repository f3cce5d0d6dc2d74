// heading_lines.h — the headings of a text as the grammar reads them: the one reading behind
// the outline, the labels a document defines and the language server's heading targets.
//
// A heading is a line of one to six "#" (after up to three spaces) followed by a character
// other than "#", or a non-blank line underlined by four or more "=" (level 1) or "-" (level 2).
// Lines inside fenced code are no headings; indented code never starts with three spaces or
// fewer, so no heading line lies in it. Each heading's own section runs from its line to the
// next heading of either kind, or to the end of the text. Offsets are UTF-16 units.
#ifndef TOLV_TEXT_HEADING_LINES_H
#define TOLV_TEXT_HEADING_LINES_H

#include <cstdint>
#include <vector>

#include "text/text_range.h"

namespace tolv::text {

// The deepest heading the grammar reads ("#######" begins a paragraph).
inline constexpr int32_t kDeepestHeadingLevel = 6;

struct ScannedHeading {
    int64_t location = 0;    // start of the heading's first line
    int64_t matchLength = 0; // to the end of its (last) line, line end excluded
    int64_t sectionEnd = 0;  // the next heading's location, or the end of the text
    int32_t level = 1;
    bool underlined = false;
};

// Every heading of the text, in text order.
std::vector<ScannedHeading> scanHeadings(StringView text);

// The heading's title: the text of a "#" line without the opening and closing runs of "#" and
// white space; of an underlined heading, its first line without the white space around it.
String headingTitle(StringView text, const ScannedHeading &heading);

} // namespace tolv::text

#endif
