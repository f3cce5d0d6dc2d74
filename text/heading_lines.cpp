/*
 * Walks a text line by line, turns its heading lines into offsets and levels, and cuts titles out
 * of the text by those offsets. scanHeadings first collects the fenced blocks, then tests a line
 * outside them as a "#" line and, failing that, as a title with an underline below it. Section
 * ends come from a second pass, since each depends on the heading after it. headingTitle must be
 * given the same text that was scanned, because a ScannedHeading holds offsets and no characters.
 */
#include "text/heading_lines.h"

#include <unicode/uchar.h>

#include "text/fenced_code.h"
#include "text/text_lines.h"

namespace tolv::text {

namespace {

constexpr size_t kMostLeadingSpaces = 3;
constexpr size_t kShortestUnderline = 4;

// The level of a "#" heading line, or 0.
int32_t hashLevel(StringView content)
{
    size_t at = 0;
    while (at < content.size() && at < kMostLeadingSpaces && content[at] == u' ') ++at;
    size_t hashes = 0;
    while (at + hashes < content.size() && content[at + hashes] == u'#') ++hashes;
    if (hashes == 0 || hashes > static_cast<size_t>(kDeepestHeadingLevel)) return 0;
    if (at + hashes >= content.size()) return 0; // "#" alone: nothing after the marks
    // One blank after the marks is enough: "## " gives level 2, and headingTitle then answers an
    // empty title.
    return static_cast<int32_t>(hashes);
}

// 1 for a "====" underline, 2 for "----", else 0.
int32_t underlineLevel(StringView content)
{
    if (content.size() < kShortestUnderline) return 0;
    if (content[0] != u'=' && content[0] != u'-') return 0;
    // The whole line must repeat its first character, so "==-=" and "---- " with a trailing blank
    // are no underlines.
    if (content.find_first_not_of(content[0]) != StringView::npos) return 0;
    return content[0] == u'=' ? 1 : 2;
}

// Whether a line may carry an underline. The blank test comes first, so content[0] is read only
// when there is a character.
bool isTitleLine(StringView content)
{
    if (isBlankContent(content)) return false;
    size_t spaces = 0;
    while (spaces < content.size() && content[spaces] == u' ') ++spaces;
    return spaces <= kMostLeadingSpaces && content[0] != u'\t';
}

bool isHashOrSpace(UChar32 c)
{
    return c == u'#' || u_isUWhiteSpace(c);
}
bool isSpace(UChar32 c)
{
    return u_isUWhiteSpace(c);
}

} // namespace

std::vector<ScannedHeading> scanHeadings(StringView text)
{
    const std::vector<Range> fences = fencedCodeRanges(text);
    std::vector<ScannedHeading> headings;
    for (size_t at = 0; at < text.size();) {
        const Line line = lineFrom(text, at);
        if (line.end <= at) break;
        at = line.end;
        if (fenceContaining(fences, static_cast<int64_t>(line.start))) continue;
        const StringView content = lineContent(text, line);
        if (const int32_t level = hashLevel(content)) {
            headings.push_back({static_cast<int64_t>(line.start),
                                static_cast<int64_t>(line.contentEnd - line.start), 0, level,
                                false});
            continue;
        }
        if (!line.terminated() || line.end >= text.size() || !isTitleLine(content)) continue;
        const Line under = lineFrom(text, line.end);
        if (fenceContaining(fences, static_cast<int64_t>(under.start))) continue;
        if (const int32_t level = underlineLevel(lineContent(text, under))) {
            headings.push_back({static_cast<int64_t>(line.start),
                                static_cast<int64_t>(under.contentEnd - line.start), 0, level,
                                true});
            // Steps over the underline so that it cannot serve as a title itself: in "Title",
            // "====", "====" the second line would otherwise be a heading underlined by the third.
            at = under.end;
        }
    }
    for (size_t i = 0; i < headings.size(); ++i) {
        headings[i].sectionEnd =
            i + 1 < headings.size() ? headings[i + 1].location : static_cast<int64_t>(text.size());
    }
    return headings;
}

String headingTitle(StringView text, const ScannedHeading &heading)
{
    StringView match = text.substr(static_cast<size_t>(heading.location),
                                   static_cast<size_t>(heading.matchLength));
    // An underlined heading's title is its text line; the underline is no part of it, and "#"
    // in that line is text.
    if (heading.underlined) match = lineContent(match, lineFrom(match, 0));
    // Only a "#" heading loses marks at its ends: "## Setup ##" becomes "Setup".
    bool (*const trimmed)(UChar32) = heading.underlined ? isSpace : isHashOrSpace;
    const icu::UnicodeString units = platform::toUnicodeString(match);
    int32_t start = 0;
    int32_t end = units.length();
    while (start < end && trimmed(units.char32At(start))) start = units.moveIndex32(start, 1);
    // Steps back by whole code points, so a surrogate pair is never split; a line of only marks
    // and blanks ends with end == start and an empty title.
    while (end > start) {
        const int32_t before = units.moveIndex32(end, -1);
        if (!trimmed(units.char32At(before))) break;
        end = before;
    }
    return platform::fromUnicodeString(units.tempSubStringBetween(start, end));
}

} // namespace tolv::text
