// editing_lines.h — what the editing operations share: the lines a range touches, edits of
// one line, and which lines are code.
#ifndef TOLV_TEXT_EDITING_LINES_H
#define TOLV_TEXT_EDITING_LINES_H

#include <functional>
#include <optional>
#include <vector>

#include "platform/regex.h"
#include "text/text_edits.h"
#include "text/text_lines.h"

namespace tolv::text {

// The lines that the (snapped) range touches, in order; none when it misses the text. An
// empty range touches its own line.
std::vector<Line> linesTouched(StringView text, Range range);

// Every line of the text.
std::vector<Line> allLines(StringView text);

// The edits that rewrite each line's content by `rewrite` (nullopt: the line stays).
TextEdits rewriteLines(StringView text, const std::vector<Line> &lines,
                       const std::function<std::optional<String>(StringView)> &rewrite);

// For each of `lines` (all lines of the text, in order): true when it is code, inside a fenced
// block or an indented code block (a tab or four spaces after a blank line, outside a list).
std::vector<bool> codeLines(StringView text, const std::vector<Line> &lines);

// The edit that takes the text to `result`, narrowed to what changes.
inline TextEdits editsTo(StringView text, StringView result)
{
    return replacementEdits(text, platform::wholeRange(text), result);
}

inline Range lineRange(const Line &line)
{
    return platform::makeRange(static_cast<int64_t>(line.start),
                               static_cast<int64_t>(line.contentEnd - line.start));
}

inline size_t leadingBlanks(StringView content)
{
    size_t at = 0;
    while (at < content.size() && (content[at] == u' ' || content[at] == u'\t')) ++at;
    return at;
}

} // namespace tolv::text

#endif
