// editing_unwrap.cpp — joining the lines of paragraphs and block quotes, and shifting the
// first line one level left or right.
#include "text/editing.h"
#include "text/editing_lines.h"
#include "text/location_tests.h"
#include "text/metadata_block.h"

namespace tolv::text {

namespace {

size_t trailingSpaces(StringView content)
{
    size_t count = 0;
    while (count < content.size() && content[content.size() - 1 - count] == u' ') ++count;
    return count;
}

// The lines joined by single spaces, with runs of spaces made one. A line that ends in two
// spaces keeps its hard break, and two spaces after a period stay two. No placeholder text
// stands in for either, so nothing the text says can be taken for one.
String joinLines(const std::vector<StringView> &lines)
{
    String out;
    bool hardBreak = false;
    for (const StringView line : lines) {
        size_t start = 0;
        while (start < line.size() && line[start] == u' ') ++start;
        const size_t spaces = trailingSpaces(line.substr(start));
        const StringView words = line.substr(start, line.size() - start - spaces);
        if (words.empty()) continue;
        if (!out.empty()) out += hardBreak ? StringView(u"  \n") : StringView(u" ");
        for (size_t at = 0; at < words.size();) {
            if (words[at] != u' ') {
                out += words[at++];
                continue;
            }
            size_t run = at;
            while (run < words.size() && words[run] == u' ') ++run;
            out += run - at >= 2 && at > 0 && words[at - 1] == u'.' ? StringView(u"  ")
                                                                    : StringView(u" ");
            at = run;
        }
        hardBreak = spaces >= 2;
    }
    return out;
}

bool isSetextUnderline(StringView content)
{
    const StringView line = content.substr(0, content.size() - trailingSpaces(content));
    if (line.empty() || (line[0] != u'=' && line[0] != u'-')) return false;
    for (const char16_t unit : line) {
        if (unit != line[0]) return false;
    }
    return true;
}

// A line that makes its block something other than a paragraph.
bool isStructureLine(StringView content)
{
    const size_t indent = leadingBlanks(content);
    if (indent >= content.size()) return false;
    const char16_t first = content[indent];
    if (first == u'#' || first == u'>' || first == u'<' || first == u'|' || first == u':' ||
        first == u'`' || first == u'~') {
        return true;
    }
    if (content.find(u'|') != StringView::npos) return true; // a table row
    if (listMarkerOffset(content, StringView::npos, true) != StringView::npos) return true;
    if (first == u'[' && content.find(u"]:") != StringView::npos) return true; // a definition
    return isSetextUnderline(content);
}

// Rebuilds a heading line from its hashes ("%@ %@\n", or "%@ %@ %@\n" with closing hashes as
// many as the opening ones).
String rebuiltHeading(StringView content)
{
    size_t hashes = 0;
    while (hashes < content.size() && content[hashes] == u'#') ++hashes;
    const size_t titleStart = hashes + leadingBlanks(content.substr(hashes));
    size_t end = content.size();
    while (end > titleStart && content[end - 1] == u' ') --end;
    size_t closing = end;
    while (closing > titleStart && content[closing - 1] == u'#') --closing;
    const bool closed = closing < end;
    if (closed) {
        end = closing;
        while (end > titleStart && content[end - 1] == u' ') --end;
    } else {
        end = content.size();
    }
    const String opening(content.substr(0, hashes));
    String line = opening + u' ' + String(content.substr(titleStart, end - titleStart));
    if (closed) line += u' ' + opening;
    return line + u'\n';
}

// The first line with its terminator, replaced.
void replaceFirstLine(String &text, StringView replacement)
{
    const Line line = lineFrom(text, 0);
    text.replace(0, line.end, replacement);
}

// Quotes nested deeper than this are left as they are: each depth reads its quote's lines once
// more, and the bound keeps the whole at a few readings of the text (block quotes of nine
// depths are the most the block services tell apart).
constexpr size_t kDeepestJoinedQuote = 9;

// One joined paragraph of a list of lines: from `column` of line `first` to the end of line
// `last` (line ends excluded), the text becomes `joined`.
struct Join {
    size_t first = 0;
    size_t last = 0;
    size_t column = 0;
    String joined;
};

// The lines of a text or of a quote's inside: their contents and which of them are code.
struct LineContents {
    std::vector<StringView> contents;
    std::vector<bool> code;
    bool metadataFirst = false; // the first line is the key line of the text's metadata
};

bool isQuoteLine(StringView content)
{
    return !content.empty() && content[0] == u'>';
}

// The quote marker of a quoted line: ">" and one space or tab after it; none on a line that
// continues the quote without one.
size_t quoteMarkerLength(StringView content)
{
    if (!isQuoteLine(content)) return 0;
    return content.size() > 1 && (content[1] == u' ' || content[1] == u'\t') ? 2 : 1;
}

// What a join reads: plain paragraphs, block quotes (their paragraphs), or both.
struct Joined {
    bool paragraphs = true;
    bool quotes = true;
};

void collectJoins(const LineContents &lines, Joined joined, size_t depth, std::vector<Join> &joins);

// The paragraphs inside the quote made of lines [from, to): each line's marker taken off, the
// inside read as a text of its own, and each joined paragraph put back after the marker of its
// first line (a hard break's next line gets that marker too).
void collectQuoteJoins(const LineContents &lines, size_t from, size_t to, size_t depth,
                       std::vector<Join> &joins)
{
    if (depth >= kDeepestJoinedQuote) return;
    String inside;
    std::vector<size_t> markers;
    for (size_t i = from; i < to; ++i) {
        markers.push_back(quoteMarkerLength(lines.contents[i]));
        if (i > from) inside += u'\n';
        inside += lines.contents[i].substr(markers.back());
    }
    LineContents inner;
    const std::vector<Line> innerLines = allLines(inside);
    for (const Line &line : innerLines) inner.contents.push_back(lineContent(inside, line));
    inner.code = codeLines(inside, innerLines);
    std::vector<Join> innerJoins;
    collectJoins(inner, Joined{}, depth + 1, innerJoins);
    for (Join &join : innerJoins) {
        const size_t marker = markers[join.first];
        const StringView prefix = lines.contents[from + join.first].substr(0, marker);
        String joined;
        for (const char16_t unit : join.joined) {
            joined += unit;
            if (unit == u'\n') joined += prefix;
        }
        joins.push_back(
            {from + join.first, from + join.last, marker + join.column, std::move(joined)});
    }
}

// The joins of every run of non-blank lines that `joined` asks for: a block quote's
// paragraphs, a run that is a plain paragraph. A paragraph that starts indented as code (a
// tab or four spaces: code, or a list item's later paragraph) is never joined, so it keeps its
// place and its indentation.
void collectJoins(const LineContents &lines, Joined joined, size_t depth, std::vector<Join> &joins)
{
    const std::vector<StringView> &contents = lines.contents;
    for (size_t i = 0; i < contents.size();) {
        if (isBlankContent(contents[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        bool paragraph = !isIndentedContent(contents[i]) && !(lines.metadataFirst && i == 0);
        bool code = false;
        for (; j < contents.size() && !isBlankContent(contents[j]); ++j) {
            code = code || lines.code[j];
            if (isStructureLine(contents[j])) paragraph = false;
        }
        if (isQuoteLine(contents[i])) {
            if (!code && joined.quotes) collectQuoteJoins(lines, i, j, depth, joins);
        } else if (!code && paragraph && joined.paragraphs && j - i > 1) {
            const std::vector<StringView> run(contents.begin() + static_cast<std::ptrdiff_t>(i),
                                              contents.begin() + static_cast<std::ptrdiff_t>(j));
            joins.push_back({i, j - 1, 0, joinLines(run)});
        }
        i = j;
    }
}

// The joins of the lines the range touches, as edits of the text.
TextEdits joinTouchedLines(StringView text, Range range, Joined joined)
{
    const std::vector<Line> touched = linesTouched(text, range);
    if (touched.empty()) return {};
    if (!joined.paragraphs && !isQuoteLine(lineContent(text, touched.front()))) return {};
    const std::vector<Line> all = allLines(text);
    const std::vector<bool> code = codeLines(text, all);
    LineContents lines;
    size_t index = 0;
    for (const Line &line : touched) {
        while (index < all.size() && all[index].start < line.start) ++index;
        lines.contents.push_back(lineContent(text, line));
        lines.code.push_back(index < all.size() && code[index]);
    }
    lines.metadataFirst =
        touched.front().start == 0 && metadataKeyLength(lines.contents.front()) > 0;
    std::vector<Join> joins;
    collectJoins(lines, joined, 0, joins);
    TextEdits edits;
    for (const Join &join : joins) {
        const size_t start = touched[join.first].start + join.column;
        const Range block =
            platform::makeRange(static_cast<int64_t>(start),
                                static_cast<int64_t>(touched[join.last].contentEnd - start));
        appendEdits(edits, replacementEdits(text, block, join.joined));
    }
    return edits;
}

} // namespace

TextEdits unwrapParagraphWithRange(StringView text, Range range)
{
    return joinTouchedLines(text, range, Joined{true, false});
}
TextEdits unwrapParagraphsAndQuotesInRange(StringView text, Range range)
{
    return joinTouchedLines(text, range, Joined{});
}
TextEdits unwrapParagraphs(StringView text)
{
    return unwrapParagraphsAndQuotesInRange(text, platform::wholeRange(text));
}

TextEdits unwrapBlockquoteWithRange(StringView text, Range range)
{
    return joinTouchedLines(text, range, Joined{false, true});
}

TextEdits shiftFirstLineLeft(StringView text)
{
    String result(text);
    const Line line = lineFrom(result, 0);
    const StringView content = lineContent(result, line);
    if (isLocationInHeader(result, 0) && content.substr(0, 2) == u"##") {
        replaceFirstLine(result, rebuiltHeading(content.substr(1)));
    }
    if (isLocationInBlockquote(result, 0) && StringView(result).substr(0, 2) == u">>")
        result.erase(0, 1);
    if (!result.empty() && result[0] == u'\t') {
        result.erase(0, 1);
    } else {
        size_t spaces = 0;
        while (spaces < 4 && spaces < result.size() && result[spaces] == u' ') ++spaces;
        result.erase(0, spaces);
    }
    return editsTo(text, result);
}

TextEdits shiftFirstLineRight(StringView text)
{
    String result(text);
    const Line line = lineFrom(result, 0);
    if (isLocationInHeader(result, 0)) {
        replaceFirstLine(result, rebuiltHeading(u"#" + String(lineContent(result, line))));
    } else if (isLocationInBlockquote(result, 0)) {
        result.insert(0, u">");
    } else {
        result.insert(0, u"\t");
    }
    return editsTo(text, result);
}

} // namespace tolv::text
