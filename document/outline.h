// outline.h — the outline of a text, built on its headings as the grammar reads them
// (text/heading_lines.h, the one heading reading that the labels and the language server share).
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
#include "text/heading_lines.h"

namespace tolv::outline {

inline constexpr int32_t kDeepestLevel = text::kDeepestHeadingLevel;
using text::headingTitle;
using text::scanHeadings;
using text::ScannedHeading;

// The heading's line(s) rewritten at `level` (1 to kDeepestLevel): "#" marks, and closing
// marks, set to the level; an underline kept for levels 1 and 2 and turned into "#" marks
// beyond.
platform::String headingAtLevel(platform::StringView text, const ScannedHeading &heading,
                                int32_t level);

// The outline of the whole text (an empty list when it has no heading).
HeadingList buildOutline(platform::StringView text);

// The record of a single heading match (no level, no children), or null for a location past
// the end of the text. Its section ends at the next heading after the match.
std::shared_ptr<HeadingRecord> headerInRange(platform::StringView text, platform::Range range);

// The record's own section, and its section with children.
platform::Range rangeForHeader(const HeadingRecord &record);
platform::Range rangeForHeaderWithChildren(const HeadingRecord &record);
// The record followed by all its descendants, depth first.
HeadingList headerAndDescendants(const std::shared_ptr<HeadingRecord> &record);

// A copy of the list whose records and children lists are copies at every depth.
HeadingList deepCopy(const HeadingList &list);

// Removes, at every depth, the records for which `keep` is false and that have no child left.
template <class Keep> void prune(HeadingList &list, const Keep &keep)
{
    HeadingList kept;
    for (const auto &record : list) {
        if (record->children) prune(*record->children, keep);
        const bool hasChildren = record->children && !record->children->empty();
        if (hasChildren || keep(*record)) kept.push_back(record);
    }
    list.swap(kept);
}

} // namespace tolv::outline

#endif
