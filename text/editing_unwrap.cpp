// editing_unwrap.cpp — joining the lines of paragraphs and block quotes, and shifting the
// first line one level left or right.
#include "text/editing.h"
#include "text/editing_lines.h"
#include "text/location_tests.h"
#include "text/metadata_block.h"

namespace tolv::text {

namespace {

size_t trailingSpaces(StringView content) {
    size_t count = 0;
    while (count < content.size() && content[content.size() - 1 - count] == u' ') ++count;
    return count;
}

// The lines joined by single spaces, with runs of spaces made one. A line that ends in two
// spaces keeps its hard break, and two spaces after a period stay two. No placeholder text
// stands in for either, so nothing the text says can be taken for one.
String joinLines(const std::vector<StringView>& lines) {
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
            out += run - at >= 2 && at > 0 && words[at - 1] == u'.' ? StringView(u"  ") : StringView(u" ");
            at = run;
        }
        hardBreak = spaces >= 2;
    }
    return out;
}

bool isSetextUnderline(StringView content) {
    const StringView line = content.substr(0, content.size() - trailingSpaces(content));
    if (line.empty() || (line[0] != u'=' && line[0] != u'-')) return false;
    for (const char16_t unit : line) {
        if (unit != line[0]) return false;
    }
    return true;
}

// A line that makes its block something other than a paragraph.
bool isStructureLine(StringView content) {
    const size_t indent = leadingBlanks(content);
    if (indent >= content.size()) return false;
    const char16_t first = content[indent];
    if (first == u'#' || first == u'>' || first == u'<' || first == u'|' || first == u':' ||
        first == u'`' || first == u'~') {
        return true;
    }
    if (content.find(u'|') != StringView::npos) return true;  // a table row
    if (listMarkerOffset(content, StringView::npos, true) != StringView::npos) return true;
    if (first == u'[' && content.find(u"]:") != StringView::npos) return true;  // a definition
    return isSetextUnderline(content);
}

// Rebuilds a heading line from its hashes ("%@ %@\n", or "%@ %@ %@\n" with closing hashes as
// many as the opening ones).
String rebuiltHeading(StringView content) {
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
void replaceFirstLine(String& text, StringView replacement) {
    const Line line = lineFrom(text, 0);
    text.replace(0, line.end, replacement);
}

}  // namespace

TextEdits unwrapParagraphWithRange(StringView text, Range range) {
    const std::vector<Line> touched = linesTouched(text, range);
    if (touched.empty()) return {};
    const std::vector<Line> lines = allLines(text);
    const std::vector<bool> code = codeLines(text, lines);
    const bool metadata = metadataKeyLength(lineContent(text, lines.front())) > 0;
    TextEdits edits;
    size_t index = 0;
    // Each run of non-blank lines is one block, joined when it is a paragraph.
    for (size_t i = 0; i < touched.size();) {
        if (isBlankLine(text, touched[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        bool paragraph = true;
        std::vector<StringView> contents;
        for (; j < touched.size() && !isBlankLine(text, touched[j]); ++j) {
            while (index < lines.size() && lines[index].start < touched[j].start) ++index;
            const StringView content = lineContent(text, touched[j]);
            if ((index < lines.size() && code[index]) || isStructureLine(content) ||
                (metadata && touched[j].start == 0)) {
                paragraph = false;
            }
            contents.push_back(content);
        }
        // A block that only part of the range touches is read whole: widen to its lines.
        if (paragraph && contents.size() > 1) {
            const Range block = platform::makeRange(static_cast<int64_t>(touched[i].start),
                                                    static_cast<int64_t>(touched[j - 1].contentEnd - touched[i].start));
            appendEdits(edits, replacementEdits(text, block, joinLines(contents)));
        }
        i = j;
    }
    return edits;
}
TextEdits unwrapParagraphs(StringView text) {
    return unwrapParagraphWithRange(text, platform::wholeRange(text));
}

TextEdits unwrapBlockquoteWithRange(StringView text, Range range) {
    const std::vector<Line> touched = linesTouched(text, range);
    if (touched.empty()) return {};
    const StringView first = lineContent(text, touched.front());
    size_t marker = 0;
    while (marker < first.size() && first[marker] == u'>') ++marker;
    if (marker == 0) return {};
    const StringView prefix = first.substr(0, marker + leadingBlanks(first.substr(marker)));
    std::vector<StringView> contents;
    for (const Line& line : touched) {
        StringView content = lineContent(text, line);
        size_t at = 0;
        while (at < content.size() && content[at] == u'>') ++at;
        if (at > 0) at += leadingBlanks(content.substr(at));
        contents.push_back(content.substr(at));
    }
    const Range block = platform::makeRange(static_cast<int64_t>(touched.front().start),
                                            static_cast<int64_t>(touched.back().contentEnd - touched.front().start));
    return replacementEdits(text, block, String(prefix) + joinLines(contents));
}

TextEdits shiftFirstLineLeft(StringView text) {
    String result(text);
    const Line line = lineFrom(result, 0);
    const StringView content = lineContent(result, line);
    if (isLocationInHeader(result, 0) && content.substr(0, 2) == u"##") {
        replaceFirstLine(result, rebuiltHeading(content.substr(1)));
    }
    if (isLocationInBlockquote(result, 0) && StringView(result).substr(0, 2) == u">>") result.erase(0, 1);
    if (!result.empty() && result[0] == u'\t') {
        result.erase(0, 1);
    } else {
        size_t spaces = 0;
        while (spaces < 4 && spaces < result.size() && result[spaces] == u' ') ++spaces;
        result.erase(0, spaces);
    }
    return editsTo(text, result);
}

TextEdits shiftFirstLineRight(StringView text) {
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

}  // namespace tolv::text
