/*
 * Cuts a text into lines for the editing operations, turns a rewrite of single lines into edits,
 * and tells code lines from prose. Both line walks start each line where the previous one ended.
 * codeLines carries its state from line to line, so it needs the full list from allLines, not just
 * the lines a range touches.
 */
#include "text/editing_lines.h"

#include "platform/regex.h"
#include "text/fenced_code.h"

namespace tolv::text {

std::vector<Line> linesTouched(StringView text, Range range)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    std::vector<Line> lines;
    const size_t end = static_cast<size_t>(rangeMax(snapped));
    for (size_t start = lineStartAt(text, static_cast<size_t>(snapped.location));;) {
        const Line line = lineFrom(text, start);
        lines.push_back(line);
        // The test for line.end == start stops the walk on an empty last line, which would never
        // advance. In "ab\ncd" the range (0, 3) ends with the first line and yields that line
        // alone.
        if (line.end >= end || line.end == start || line.end >= text.size()) {
            // A range that ends right after a line feed does not touch the next line.
            break;
        }
        start = line.end;
    }
    return lines;
}

std::vector<Line> allLines(StringView text)
{
    std::vector<Line> lines;
    size_t start = 0;
    // The body runs once even for an empty text, so the list has at least one line.
    do {
        const Line line = lineFrom(text, start);
        lines.push_back(line);
        start = line.end;
    } while (start < text.size());
    return lines;
}

TextEdits rewriteLines(StringView text, const std::vector<Line> &lines,
                       const std::function<std::optional<String>(StringView)> &rewrite)
{
    TextEdits edits;
    for (const Line &line : lines) {
        if (auto replacement = rewrite(lineContent(text, line))) {
            appendEdits(edits, replacementEdits(text, lineRange(line), *replacement));
        }
    }
    return edits;
}

std::vector<bool> codeLines(StringView text, const std::vector<Line> &lines)
{
    std::vector<bool> code(lines.size(), false);
    const std::vector<Range> fences = fencedCodeRanges(text);
    size_t fence = 0;
    bool afterBlank = true; // the previous line was blank (or there is none)
    bool inCode = false;    // the previous line was indented code
    bool inList = false;    // the block before the blank lines belongs to a list
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        // Lines and fences both ascend, so the fence index only moves forward and one pass serves
        // all lines.
        while (fence < fences.size() &&
               rangeMax(fences[fence]) <= static_cast<int64_t>(line.start)) {
            ++fence;
        }
        if (fence < fences.size() && fences[fence].location <= static_cast<int64_t>(line.start)) {
            code[i] = true;
            afterBlank = inCode = false;
            continue;
        }
        const StringView content = lineContent(text, line);
        if (isBlankContent(content)) {
            afterBlank = true;
            continue;
        }
        const bool indented = isIndentedContent(content);
        // An indented line straight after prose continues that prose, and one under a list item
        // belongs to the item: after "- a" and a blank line, "    b" is not code.
        if (indented && !inList && (afterBlank || inCode)) {
            code[i] = inCode = true;
        } else {
            inCode = false;
            // Only an unindented line with text can open or end a list; blank and indented lines
            // leave inList as it was.
            if (!indented) inList = listMarkerOffset(content, 3, false) != StringView::npos;
        }
        afterBlank = false;
    }
    return code;
}

} // namespace tolv::text
