// outline.h — the headings of a text as the grammar reads them, and the outline built on them.
//
// A heading is a line of one to six "#" (after up to three spaces) followed by a character
// other than "#", or a non-blank line underlined by four or more "=" (level 1) or "-" (level 2).
// Lines inside fenced code are no headings; indented code never starts with three spaces or
// fewer, so no heading line lies in it. Each heading's own section runs from its line to the
// next heading of either kind, or to the end of the text. Offsets are UTF-16 units.
//
// The tree follows the heading levels: the top list holds the headings of the smallest level
// present, and each record's children are the headings exactly one level deeper between it
// and the next heading of its own level.
#ifndef TOLV_DOCUMENT_OUTLINE_H
#define TOLV_DOCUMENT_OUTLINE_H

#include <cstdint>
#include <vector>

#include "document/heading_record.h"
#include "platform/text.h"

namespace tolv::outline {

// The deepest heading the grammar reads ("#######" begins a paragraph).
inline constexpr int32_t kDeepestLevel = 6;

struct ScannedHeading {
    int64_t location = 0;     // start of the heading's first line
    int64_t matchLength = 0;  // to the end of its (last) line, line end excluded
    int64_t sectionEnd = 0;   // the next heading's location, or the end of the text
    int32_t level = 1;
    bool underlined = false;
};

// Every heading of the text, in text order.
std::vector<ScannedHeading> scanHeadings(platform::StringView text);

// The heading's title: its text without the opening and closing runs of "#" and white space.
platform::String headingTitle(platform::StringView text, const ScannedHeading& heading);

// The heading's line(s) rewritten at `level` (1 to kDeepestLevel): "#" marks, and closing
// marks, set to the level; an underline kept for levels 1 and 2 and turned into "#" marks
// beyond.
platform::String headingAtLevel(platform::StringView text, const ScannedHeading& heading, int32_t level);

// The outline of the whole text (an empty list when it has no heading).
HeadingList buildOutline(platform::StringView text);

// The record of a single heading match (no level, no children), or null for a location past
// the end of the text. Its section ends at the next heading after the match.
std::shared_ptr<HeadingRecord> headerInRange(platform::StringView text, platform::Range range);

// The record's own section, and its section with children.
platform::Range rangeForHeader(const HeadingRecord& record);
platform::Range rangeForHeaderWithChildren(const HeadingRecord& record);
// The record followed by all its descendants, depth first.
HeadingList headerAndDescendants(const std::shared_ptr<HeadingRecord>& record);

// A copy of the list whose records and children lists are copies at every depth.
HeadingList deepCopy(const HeadingList& list);

// Removes, at every depth, the records for which `keep` is false and that have no child left.
template <class Keep>
void prune(HeadingList& list, const Keep& keep) {
    HeadingList kept;
    for (const auto& record : list) {
        if (record->children) prune(*record->children, keep);
        const bool hasChildren = record->children && !record->children->empty();
        if (hasChildren || keep(*record)) kept.push_back(record);
    }
    list.swap(kept);
}

}  // namespace tolv::outline

#endif
