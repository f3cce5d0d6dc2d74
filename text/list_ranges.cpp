/*
 * Finds where lists lie in raw text, which items and markers they hold, and how deep a location is
 * nested. listRangeForLocation is the centre: it cuts a region around the location with
 * regionStart and regionEnd, then steps through that region with nextList, which leaves the end of
 * each list to findListEnd. The range, item, marker and depth queries build on its answer, and
 * listRangesInText calls it once for each line that may open a list. Offsets are absolute in the
 * text and ranges are half open. Depth comes only from the white space before a marker, so it
 * follows the tab width setting.
 */
#include "text/list_ranges.h"

#include "platform/characters.h"
#include "platform/log.h"
#include "platform/regex.h"
#include "platform/user_defaults.h"
#include "text/range_trimming.h"
#include "text/text_lines.h"

namespace tolv::text {

using platform::makeRange;

namespace {

// ASCII letters and "#" only. A line starting with a digit, a marker or any other character does
// not bound a region.
bool startsParagraph(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || unit == u'#';
}

// A paragraph start: a line beginning with a letter or "#" right after a blank line that is
// not the first line of the text.
bool isParagraphStart(StringView text, const Line &line)
{
    if (line.start == 0 || line.start >= text.size() || !startsParagraph(text[line.start])) {
        return false;
    }
    const Line blank = lineBefore(text, line);
    // The blank line must not be the first line, so the text after a single leading line end does
    // not count as a paragraph start.
    return blank.start > 0 && isBlankLine(text, blank);
}

// Where the search region of a location begins: the nearest paragraph start before it, moved
// past the last header line between there and the location.
size_t regionStart(StringView text, size_t location)
{
    Line line = lineAt(text, location);
    size_t start = 0;
    for (;;) {
        // The comparison is strict: a location at the very first unit of a paragraph gets the
        // region that began earlier.
        if (line.start < location && isParagraphStart(text, line)) {
            start = line.start;
            break;
        }
        if (line.start == 0) break;
        line = lineBefore(text, line);
    }
    size_t afterHeaders = start;
    for (size_t at = start; at < location;) {
        const Line header = lineFrom(text, at);
        if (header.end > location || !header.terminated()) break;
        // A header counts only with something after its "#", and only if it ends at or before the
        // location, so a location within a header line leaves that line in the region.
        if (header.contentEnd > header.start + 1 && text[header.start] == u'#') {
            afterHeaders = header.end;
        }
        at = header.end;
    }
    return afterHeaders;
}

// Where it ends: the line feed ending the last non-blank line before the next paragraph start
// at or after the location.
size_t regionEnd(StringView text, size_t location)
{
    size_t lastContentEnd = StringView::npos;
    for (size_t at = lineStartAt(text, location); at < text.size();) {
        const Line line = lineFrom(text, at);
        // The location's own line cannot end the region, as no content end has been noted yet. In
        // "* a", a blank line, "Text", with location 0, the first line ends at 3, "Text" at 5 is a
        // paragraph start, and the answer is 3.
        if (isParagraphStart(text, line) && lastContentEnd != StringView::npos &&
            lastContentEnd >= location) {
            return lastContentEnd;
        }
        if (!isBlankLine(text, line)) lastContentEnd = line.terminated() ? line.end - 1 : line.end;
        at = line.end;
    }
    return text.size();
}

// One list as nextList finds it. The list proper is first to end; matchStart and matchEnd also
// take in the blank space around it, and listRangeForLocation goes on from matchEnd.
struct ListMatch {
    size_t matchStart; // where the list's match begins (blank lines before it included)
    size_t first;      // its first marker character
    size_t end;        // end of its last non-blank line
    size_t matchEnd;   // after the blank lines that end it
};

// What may follow a blank run inside a list. listRangeForLocation uses the first rule,
// oldlistRangeForLocation the second, so their answers can differ for indented paragraphs.
enum class EndRule {
    // A blank run ends the list unless an indented line or a list item follows.
    IndentedOrItemContinues,
    // A blank run ends the list unless a list item follows.
    ItemContinues,
};

bool continuesList(StringView content, EndRule rule)
{
    if (rule == EndRule::IndentedOrItemContinues && isIndentedContent(content)) return true;
    return listMarkerOffset(content, 0, true) != StringView::npos;
}

// The end of a list whose marker line is `line`, inside [.., limit).
void findListEnd(StringView text, Line line, size_t limit, EndRule rule, ListMatch &match)
{
    // Blank lines never move this mark, so the list ends at its last visible line however many
    // blank lines follow.
    size_t lastContentEnd = line.contentEnd;
    size_t at = line.end;
    bool inBlankRun = false;
    while (at < limit) {
        Line next = lineFrom(text, at);
        // regionEnd answers the position of a line feed, so the limit can fall inside a line; the
        // line is cut there to keep the scan within the region.
        if (next.end > limit) next.end = next.contentEnd = std::min(next.contentEnd, limit);
        const StringView content = lineContent(text, next);
        if (isBlankContent(content)) {
            inBlankRun = true;
        } else {
            // The rule is asked only after a blank run; a line directly below an item belongs to
            // the list whatever it holds. In "* a", blank, "* b", blank, "c", with the limit at
            // the end of the text, "* b" goes on after the first blank and "c" stops the list: end
            // is 8 and matchEnd 10.
            if (inBlankRun && !continuesList(content, rule)) {
                match.end = lastContentEnd;
                match.matchEnd = next.start;
                return;
            }
            inBlankRun = false;
            lastContentEnd = next.contentEnd;
        }
        // A line cut at the limit may come out empty; without this exit the loop would stay on it.
        if (next.end <= at) break;
        at = next.end;
    }
    match.end = lastContentEnd;
    match.matchEnd = limit;
}

// The next list that starts at or after `from` in [from, limit); `regionOpen` when `from` is
// the region's start, where a list may begin after any blank space.
std::optional<ListMatch> nextList(StringView text, size_t from, size_t limit, bool regionOpen,
                                  EndRule rule)
{
    // At the region's start no blank line is needed before the marker. If the first visible text
    // is not a marker, the general scan below still runs from the same place.
    if (regionOpen) {
        size_t first = from;
        while (first < limit && platform::isRegexSpace(text[first])) ++first;
        if (first < limit) {
            const Line line = lineAt(text, first);
            const StringView rest = text.substr(first, line.contentEnd - first);
            if (listMarkerLength(rest, 0) > 0) {
                ListMatch match{from, first, 0, 0};
                findListEnd(text, line, limit, rule, match);
                return match;
            }
        }
    }
    // A marker line after a blank line; the line feed before that blank line lies at or after
    // `from`.
    bool previousBlank = false;
    // Position of the line feed before the first line of the current blank run. In "a", blank, "*
    // b" the blank line is at 2, so the run starts at 1 and the match is {1, 3}.
    size_t blankRunStart = StringView::npos;
    bool sawLineEnd = false;
    for (size_t at = from; at < limit;) {
        const Line line = lineFrom(text, at);
        const StringView content = lineContent(text, line);
        if (isBlankContent(content)) {
            // Further blank lines keep the first run start. A blank line lying right at `from`
            // opens no run, because no line end has been seen yet.
            if (!previousBlank && sawLineEnd) blankRunStart = at - 1;
            previousBlank = sawLineEnd || previousBlank;
        } else {
            const size_t marker = listMarkerOffset(content, 3, false);
            if (previousBlank && blankRunStart != StringView::npos && marker != StringView::npos &&
                line.start + marker < limit) {
                ListMatch match{blankRunStart, line.start + marker, 0, 0};
                findListEnd(text, line, limit, rule, match);
                return match;
            }
            // Visible text that starts no list ends the run, so a marker line directly below it is
            // not taken as a new list.
            previousBlank = false;
            blankRunStart = StringView::npos;
        }
        sawLineEnd = line.terminated();
        if (line.end <= at) break;
        at = line.end;
    }
    return std::nullopt;
}

// Group 2 is the marker and group 3 the item text; callers pass these numbers to itemGroups, so a
// new group must not shift them. The end is a lookahead, which leaves the line feed before the
// next marker for the next match's lookbehind.
const platform::Regex &itemExpression()
{
    // Item texts run to the end of the text, a blank line or the next marker line, across the
    // lines of a wrapped item.
    static const platform::Regex expression(
        u"(?<=\\A|\\n)([ \\t]*)(\\*|\\+|\\-|\\d+\\.)[ \\t]+(.*?)"
        u"(?=(\\n?\\z|\\n[ \\t]*\\n|\\n([ \\t]*)(\\*|\\+|\\-|\\d+\\.)))",
        platform::RegexDotMatchesLineSeparators);
    return expression;
}

std::vector<Range> itemGroups(StringView text, Range range, size_t group)
{
    std::vector<Range> ranges;
    platform::RegexSearch search(itemExpression(), text, range);
    while (auto match = search.next()) ranges.push_back(match->group(group));
    return ranges;
}

} // namespace

// Visits lines in order and tries a list only where one may begin: at the start of the text, after
// a blank line, after a line starting with "#", or right after a list.
std::vector<Range> listRangesInText(StringView text)
{
    std::vector<Range> lists;
    bool mayBegin = true;
    for (size_t start = 0; start < text.size();) {
        const Line line = lineFrom(text, start);
        const StringView content = lineContent(text, line);
        // Taken before mayBegin is updated, since the update describes this line and matters only
        // for the next one.
        const bool opens = mayBegin;
        mayBegin = isBlankContent(content) || (!content.empty() && content[0] == u'#');
        if (opens && listMarkerOffset(content, 3, false) != StringView::npos) {
            const Range list = listRangeForLocation(text, static_cast<int64_t>(line.start));
            // The list found must begin exactly at this line; an answer that began earlier would
            // put the same list in twice.
            if (list.location != NotFound && rangeFits(list, textLength(text)) &&
                list.location == static_cast<int64_t>(line.start)) {
                lists.push_back(list);
                start = static_cast<size_t>(rangeMax(list));
                if (start < text.size() && text[start] == u'\n') ++start;
                // If the list's end did not lead past this line, go on with the next line so that
                // the walk always moves forward.
                if (start <= line.start) start = line.end;
                mayBegin = true;
                continue;
            }
        }
        start = line.end;
    }
    return lists;
}

// Answers the list holding the whole trimmed line of the location, from its first marker to the
// end of its last visible line, or no range. Lists are tried in text order from the region's
// start.
Range listRangeForLocation(StringView text, int64_t location)
{
    if (!locationFits(location, textLength(text))) return noRange();
    const auto here = static_cast<size_t>(location);
    const size_t start = regionStart(text, here);
    const size_t limit = std::max(regionEnd(text, here), start);
    const Range target = trimSpaceFromRange(text, lineRangeForRange(text, makeRange(location, 0)));
    if (platform::rangeIsNotFound(target)) return noRange();
    size_t from = start;
    while (from < limit) {
        const auto match =
            nextList(text, from, limit, from == start, EndRule::IndentedOrItemContinues);
        // Matches come in ascending order, so once one starts beyond the line no later one can
        // hold it.
        if (!match || static_cast<int64_t>(match->matchStart) > target.location) break;
        if (static_cast<int64_t>(match->matchStart) <= target.location &&
            rangeMax(target) <= static_cast<int64_t>(match->matchEnd)) {
            return makeRange(static_cast<int64_t>(match->first),
                             static_cast<int64_t>(match->end - match->first));
        }
        if (match->matchEnd <= from) break;
        from = match->matchEnd;
    }
    return noRange();
}

// Reads the whole text instead of a region, and its answer starts at matchStart, so blank space
// before the first marker is included, unlike in listRangeForLocation.
Range oldlistRangeForLocation(StringView text, int64_t location)
{
    if (!locationFits(location, textLength(text))) return noRange();
    platform::log("look for list starts");
    std::vector<ListMatch> matches;
    for (size_t from = 0; from < text.size();) {
        auto match = nextList(text, from, text.size(), from == 0, EndRule::ItemContinues);
        if (!match) break;
        matches.push_back(*match);
        // The next start is looked for right after this one's marker line.
        const size_t next = lineAt(text, match->first).end;
        // Searching from the line after the marker can find matches inside an earlier list; the
        // floor below passes over those.
        if (next <= from) break;
        from = next;
    }
    platform::logFormat("check %li matches", static_cast<long>(matches.size()));
    const Range line = lineRangeForRange(text, makeRange(location, 0));
    const int64_t lineStart = line.location;
    const int64_t lineEnd = rangeMax(line);
    int64_t floor = 0;
    for (const ListMatch &match : matches) {
        const auto start = static_cast<int64_t>(match.matchStart);
        if (start < floor) continue;
        const auto end = static_cast<int64_t>(match.end);
        // The line right after the list still counts: with end 8 and a line starting at 9, 9 < 9
        // is false and the list is answered.
        if (lineEnd < start || end + 1 < lineStart) {
            floor = end;
            continue;
        }
        return makeRange(start, end - start);
    }
    return noRange();
}

// Both ends of the range, without the white space around it, must lie in the same list, so a range
// across two lists or out of a list answers no range.
Range listRangeForRange(StringView text, Range range)
{
    const int64_t length = textLength(text);
    if (range.location == NotFound || range.location < 0 || range.length < 0) return noRange();
    if (range.length == 0) {
        // An empty range is widened to one unit, at the end of the text to the unit before it:
        // location 5 in a text of 5 units becomes 4 with length 1.
        if (range.location >= length) {
            if (range.location > 0) range = makeRange(range.location - 1, 1);
        } else {
            range.length = 1;
        }
    }
    if (!rangeFits(range, length)) return noRange();
    const Range trimmed = trimSpaceFromRange(text, range);
    const Range first = listRangeForLocation(text, trimmed.location);
    const Range last = listRangeForLocation(text, rangeMax(trimmed));
    if (platform::rangeIsNotFound(first) || first != last) return noRange();
    // Trimming may have moved the ends, so the range as given must itself share at least one unit
    // with the list.
    const int64_t overlapStart = std::max(first.location, range.location);
    const int64_t overlapEnd = std::min(rangeMax(first), rangeMax(range));
    return overlapStart < overlapEnd ? first : noRange();
}

std::optional<std::vector<Range>> listItemRangesForRange(StringView text, Range range)
{
    const Range list = listRangeForRange(text, range);
    if (platform::rangeIsNotFound(list)) return std::nullopt;
    // The items of the whole list, not just those the range touches; no value means that the range
    // is not in one list.
    return itemGroups(text, list, 3);
}

std::optional<std::vector<Range>> listItemMarkersForRange(StringView text, Range range)
{
    const Range list = listRangeForRange(text, range);
    if (platform::rangeIsNotFound(list)) return std::nullopt;
    // Here only the full lines of the range are searched, so markers elsewhere in the list are
    // left out.
    return itemGroups(text, lineRangeForRange(text, range), 2);
}

// Answers 0 outside a list, -1 in a list when no marker begins before the location, and otherwise
// the depth of the nearest marker line before it. For "* a" followed by "    * b", a location
// after "b" takes the second marker, and its four spaces give depth 1.
int32_t listDepthForLocation(StringView text, int64_t location)
{
    const Range list = listRangeForLocation(text, location);
    if (platform::rangeIsNotFound(list)) return 0;
    // Declared outside the branch because `last` points into this vector until the end.
    std::optional<std::vector<Range>> markers;
    if (location > list.location) {
        markers = listItemMarkersForRange(text, makeRange(list.location, location - list.location));
    }
    // Only markers that begin before the location count.
    const Range *last = nullptr;
    if (markers) {
        for (const Range &marker : *markers) {
            // The search covers whole lines, so it may also return a marker at or after the
            // location on the same line.
            if (marker.location < location) last = &marker;
        }
    }
    if (!last) return -1;
    const Line line = lineAt(text, static_cast<size_t>(last->location));
    return listDepth(lineContent(text, line));
}

// Line breaks count as leading space too, and a text without any gives no value, not an empty
// string.
std::optional<String> leadingSpace(StringView text)
{
    size_t end = 0;
    while (end < text.size()) {
        size_t units = 0;
        const char32_t c = platform::codePointAt(text, end, &units);
        if (!platform::isWhiteSpace(c) && !platform::isLineBreak(c)) break;
        end += units;
    }
    if (end == 0) return std::nullopt;
    return String(text.substr(0, end));
}

int32_t leadingSpaceEffectiveWidth(StringView text)
{
    const auto space = leadingSpace(text);
    if (!space) return 0;
    const int32_t tabWidth =
        platform::UserDefaults::standardUserDefaults().boolForKey("tabIsEightSpaces") ? 8 : 4;
    int64_t width = 0;
    for (size_t at = 0; at < space->size();) {
        size_t units = 0;
        const char32_t c = platform::codePointAt(*space, at, &units);
        // A tab adds a fixed width and does not fill up to a tab stop: a space and a tab make 5,
        // or 9 with the setting on.
        width += c == u'\t' ? tabWidth : 1;
        at += units;
    }
    return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

int32_t listDepth(StringView text)
{
    // Whole steps of four columns: 3 spaces give 0, 7 give 1. The divisor ignores the setting, so
    // an eight-column tab counts as two levels.
    return leadingSpaceEffectiveWidth(text) / 4;
}

} // namespace tolv::text
