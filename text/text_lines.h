// text_lines.h — lines of a text for the line scanners of the block services.
//
// A line runs from its start to its line feed; a carriage return before the line feed belongs
// to the terminator, so CRLF text reads like LF text. A blank line holds only spaces and tabs,
// as the grammar's blank line does.
#ifndef TOLV_TEXT_TEXT_LINES_H
#define TOLV_TEXT_TEXT_LINES_H

#include <cstddef>

#include "text/text_range.h"

namespace tolv::text {

struct Line {
    size_t start = 0;
    size_t contentEnd = 0; // before "\r\n" or "\n" (or the end of the text)
    size_t end = 0;        // after the line feed (or the end of the text)

    bool terminated() const { return end > contentEnd; }
};

inline size_t lineStartAt(StringView text, size_t position)
{
    if (position > text.size()) position = text.size();
    while (position > 0 && text[position - 1] != u'\n') --position;
    return position;
}

// The line that starts at `start` (which must be a line start, or the start of a region).
inline Line lineFrom(StringView text, size_t start)
{
    Line line;
    line.start = start;
    size_t feed = text.find(u'\n', start);
    if (feed == StringView::npos) {
        line.contentEnd = line.end = text.size();
        if (line.contentEnd > start && text[line.contentEnd - 1] == u'\r') --line.contentEnd;
        return line;
    }
    line.end = feed + 1;
    line.contentEnd = feed > start && text[feed - 1] == u'\r' ? feed - 1 : feed;
    return line;
}

inline Line lineAt(StringView text, size_t position)
{
    return lineFrom(text, lineStartAt(text, position));
}

// The line before `line`, which must not be the first.
inline Line lineBefore(StringView text, const Line &line)
{
    return lineAt(text, line.start - 1);
}

inline StringView lineContent(StringView text, const Line &line)
{
    return text.substr(line.start, line.contentEnd - line.start);
}

inline bool isBlankContent(StringView content)
{
    for (const char16_t unit : content) {
        if (unit != u' ' && unit != u'\t' && unit != u'\r') return false;
    }
    return true;
}

inline bool isBlankLine(StringView text, const Line &line)
{
    return isBlankContent(lineContent(text, line));
}

// Indented as code: a tab or four spaces first.
inline bool isIndentedContent(StringView content)
{
    return (!content.empty() && content[0] == u'\t') || content.substr(0, 4) == u"    ";
}

inline bool isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Length of a list marker ("*", "+", "-", or digits and a period) at `at`, followed by a space
// or tab; 0 when there is none.
inline size_t listMarkerLength(StringView content, size_t at)
{
    if (at >= content.size()) return 0;
    size_t end = at;
    if (content[at] == u'*' || content[at] == u'+' || content[at] == u'-') {
        end = at + 1;
    } else {
        while (end < content.size() && isDigit(content[end])) ++end;
        if (end == at || end >= content.size() || content[end] != u'.') return 0;
        ++end;
    }
    if (end >= content.size() || (content[end] != u' ' && content[end] != u'\t')) return 0;
    return end - at;
}

// A list item line: up to `maxSpaces` spaces (or, when `anyBlanks`, any spaces and tabs), then
// a marker and a space or tab. Answers the offset of the marker in the content, or npos.
inline size_t listMarkerOffset(StringView content, size_t maxSpaces, bool anyBlanks)
{
    size_t at = 0;
    while (at < content.size() && (content[at] == u' ' || (anyBlanks && content[at] == u'\t')) &&
           (anyBlanks || at < maxSpaces)) {
        ++at;
    }
    return listMarkerLength(content, at) > 0 ? at : StringView::npos;
}

} // namespace tolv::text

#endif
