// text_edits.h — the edits an editing operation makes, as an editor applies and undoes them.
//
//   TextEdit{range, replacement}  replace `range` of the text (UTF-16 units of the text as it
//                                 was before the operation) by `replacement`.
//   TextEdits                     in text order, never overlapping; applying them all at once
//                                 (applyEdits) gives the operation's result.
//   applyEdits(text, edits)       the text with the edits made; nullopt when an edit leaves the
//                                 text or overlaps the one before it.
//   replacementEdits(text, range, replacement)
//                                 the edit that replaces `range` by `replacement`, narrowed to
//                                 the part that changes (whole code points), or none.
//   snapRange(text, range)        the range clipped to the text and widened to whole code
//                                 points, so that no edit splits a surrogate pair; no range when
//                                 it misses the text (a not-found location, a negative length).
#ifndef TOLV_TEXT_TEXT_EDITS_H
#define TOLV_TEXT_TEXT_EDITS_H

#include <optional>
#include <vector>

#include "text/text_range.h"

namespace tolv::text {

struct TextEdit {
    Range range;
    String replacement;

    friend bool operator==(const TextEdit &, const TextEdit &) = default;
};

using TextEdits = std::vector<TextEdit>;

std::optional<String> applyEdits(StringView text, const TextEdits &edits);
TextEdits replacementEdits(StringView text, Range range, StringView replacement);
Range snapRange(StringView text, Range range);

// Appends the edits of `more` (which must follow those of `edits` in the text).
void appendEdits(TextEdits &edits, TextEdits more);

} // namespace tolv::text

#endif
