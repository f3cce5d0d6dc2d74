// fenced_code.h — where the fenced code blocks of a text lie.
//
// A fence is a line that starts with three to five backticks; it closes at the next line of
// exactly as many backticks and nothing else, as the grammar reads it; an unclosed fence opens
// no block. fencedCodeRanges answers each block from the start of its opening line to the end
// of its closing line (terminator included), in text order, in time linear in the text.
#ifndef TOLV_TEXT_FENCED_CODE_H
#define TOLV_TEXT_FENCED_CODE_H

#include <vector>

#include "text/text_range.h"

namespace tolv::text {

std::vector<Range> fencedCodeRanges(StringView text);

// The block of `fences` holding `position`, or null.
const Range *fenceContaining(const std::vector<Range> &fences, int64_t position);

} // namespace tolv::text

#endif
