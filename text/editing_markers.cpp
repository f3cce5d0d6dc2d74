// editing_markers.cpp — list and quote markers added to lines, entities made plain, and the
// strips of markers and indentation.
#include "platform/characters.h"
#include "platform/log.h"
#include "text/block_ranges.h"
#include "text/editing.h"
#include "text/editing_lines.h"

namespace tolv::text {

namespace {

// The list-line test: blanks, then a number, a period and a blank, or a bullet character.
bool isListLine(StringView content)
{
    const size_t at = leadingBlanks(content);
    if (at >= content.size()) return false;
    const char16_t first = content[at];
    // A bullet character is enough here, with no blank after it, so "---" counts as a list line
    // too. A number is held to more: "12. a" passes, while "3.5" and a bare "1." do not.
    if (first == u'*' || first == u'+' || first == u'-') return true;
    size_t end = at;
    while (end < content.size() && isDigit(content[end])) ++end;
    return end > at && end + 1 < content.size() && content[end] == u'.' &&
           platform::isWhiteSpace(content[end + 1]);
}

// The marker goes after the line's indentation; a blank line or a list line gets none.
TextEdits addMarkerToLine(StringView text, Range range, StringView marker)
{
    const std::vector<Line> lines = linesTouched(text, range);
    if (lines.empty()) return {};
    // Only the first line touched gets the marker, however far the range reaches; callers that
    // want several lines call once for each.
    const Line &line = lines.front();
    const StringView content = lineContent(text, line);
    if (isListLine(content)) return {};
    size_t at = 0;
    while (at < content.size() &&
           (platform::isWhiteSpace(content[at]) || platform::isLineBreak(content[at]))) {
        ++at;
    }
    if (at == content.size()) return {};
    // An insertion of length 0, so nothing is overwritten: in a line "  ab" that starts at 10, the
    // marker goes in at 12 and gives "  * ab".
    return {
        TextEdit{platform::makeRange(static_cast<int64_t>(line.start + at), 0), String(marker)}};
}

// Widens the range to its whole block, or keeps the range itself when no block is found. Lines are
// measured in the unchanged text, so one insertion does not shift the place of the next. The
// marker is the same on each line: an enumerated block gets "1. " throughout, and counting up is
// left to cleanListAtRange.
TextEdits addMarkersToBlockLines(StringView text, Range range, StringView marker)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    const Range block = blockRangeForRange(text, snapped);
    const Range lines = block.location == NotFound ? snapped : block;
    TextEdits edits;
    for (const Line &line : linesTouched(text, lines)) {
        appendEdits(edits, addMarkerToLine(text, lineRange(line), marker));
    }
    return edits;
}

// The text with "* " or "1. " on every line that has text and is no list line yet.
String withMarkersOnEveryLine(StringView string, StringView marker)
{
    // The result is dereferenced unchecked. That rests on the edits being insertions inside the
    // string, in line order and at most one to a line.
    return *applyEdits(string, [&] {
        TextEdits edits;
        for (const Line &line : allLines(string)) {
            appendEdits(edits, addMarkerToLine(string, lineRange(line), marker));
        }
        return edits;
    }());
}

// One replacement: the entity as spelled in the source, and the plain characters that take its
// place. Both views point at string literals, so they stay valid for the whole run.
struct Entity {
    StringView entity;
    StringView plain;
};
constexpr Entity kEntities[] = {
    {u"&#8216;", u"'"},   {u"&#8217;", u"'"},  {u"&#8220;", u"\""},  {u"&#8221;", u"\""},
    {u"&#8212;", u"---"}, {u"&#8211;", u"--"}, {u"&#8230;", u"..."},
};

// The strips: each answers the line without its marker, or nullopt when it has none.
std::optional<String> withoutIndent(StringView content)
{
    const size_t at = leadingBlanks(content);
    // In all the strips nullopt means "no edit for this line", which differs from an empty string,
    // which would clear the line.
    if (at == 0) return std::nullopt;
    return String(content.substr(at));
}

// Drops the indentation along with the marker: in "  * ab" the marker ends at 3 and the text
// starts at 4, so "ab" is left. A line such as "*em*" has no blank after the star and stays as it
// is.
std::optional<String> withoutListMarker(StringView content)
{
    size_t at = leadingBlanks(content);
    if (at >= content.size()) return std::nullopt;
    size_t end = at;
    if (content[at] == u'*' || content[at] == u'+' || content[at] == u'-') {
        end = at + 1;
    } else {
        while (end < content.size() && isDigit(content[end])) ++end;
        if (end == at || end >= content.size() || content[end] != u'.') return std::nullopt;
        ++end;
    }
    const size_t after = end + leadingBlanks(content.substr(end));
    if (after == end) return std::nullopt; // a marker needs a blank after it
    return String(content.substr(after));
}

// The marker must stand in the first column, and a whole run of them goes at once: ">> a" becomes
// "a". A marker after a blank is kept, so "> > a" becomes "> a".
std::optional<String> withoutQuoteMarker(StringView content)
{
    size_t at = 0;
    while (at < content.size() && content[at] == u'>') ++at;
    if (at == 0) return std::nullopt;
    return String(content.substr(at + leadingBlanks(content.substr(at))));
}

// Takes the opening hashes and, if there are some, the closing ones. In "## Title ##" the text
// starts at 3, the closing run starts at 9, and dropping the space before it leaves "Title".
std::optional<String> withoutHeaderMarkers(StringView content)
{
    size_t at = 0;
    while (at < content.size() && content[at] == u'#') ++at;
    if (at == 0) return std::nullopt;
    at += leadingBlanks(content.substr(at));
    size_t end = content.size();
    while (end > at && content[end - 1] == u' ') --end;
    // Stops at the start of the text, so a line of nothing but hashes gives an empty string and no
    // index runs below it.
    size_t hashes = end;
    while (hashes > at && content[hashes - 1] == u'#') --hashes;
    if (hashes < end) {
        end = hashes;
        while (end > at && content[end - 1] == u' ') --end;
    } else {
        // Without closing hashes the trailing spaces are put back, since two of them can be a
        // Markdown line break.
        end = content.size();
    }
    return String(content.substr(at, end - at));
}

TextEdits strip(StringView text, Range range, std::optional<String> (*without)(StringView))
{
    return rewriteLines(text, linesTouched(text, range), without);
}

} // namespace

TextEdits addListBulletToLine(StringView text, Range line)
{
    return addMarkerToLine(text, line, u"* ");
}
TextEdits addListEnumeratorToLine(StringView text, Range line)
{
    return addMarkerToLine(text, line, u"1. ");
}
TextEdits addListBulletsToRange(StringView text, Range range)
{
    return addMarkersToBlockLines(text, range, u"* ");
}
TextEdits addListEnumeratorsToRange(StringView text, Range range)
{
    return addMarkersToBlockLines(text, range, u"1. ");
}

// Unlike a list marker, the quote marker goes in the first column, before any indentation, and
// existing quotes are not looked for: each call adds a level, so "> a" becomes ">> a".
TextEdits addBlockquoteToLine(StringView text, Range line)
{
    const std::vector<Line> lines = linesTouched(text, line);
    if (lines.empty()) return {};
    return {TextEdit{platform::makeRange(static_cast<int64_t>(lines.front().start), 0), u">"}};
}

TextEdits addBlockquoteToRange(StringView text, Range range)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    const Range block = blockRangeForRange(text, snapped);
    TextEdits edits;
    // Blank lines inside the block get the marker too, which keeps its paragraphs in one quote.
    for (const Line &line : linesTouched(text, block.location == NotFound ? snapped : block)) {
        edits.push_back({platform::makeRange(static_cast<int64_t>(line.start), 0), u">"});
    }
    return edits;
}

// Replaces the snapped range with the marked string in a single edit; an empty range makes it a
// plain insertion. Blank lines and existing list lines of the string go in unchanged.
TextEdits insertStringAsBulletedListAtRange(StringView text, StringView string, Range range)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    return {TextEdit{snapped, withMarkersOnEveryLine(string, u"* ")}};
}

TextEdits insertStringAsEnumeratedListAtRange(StringView text, StringView string, Range range)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    return {TextEdit{snapped, withMarkersOnEveryLine(string, u"1. ")}};
}

// Scans the original text from left to right, so replaced characters are never read again as part
// of another entity.
TextEdits cleanHTMLAtRange(StringView text, Range range)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    TextEdits edits;
    const size_t end = static_cast<size_t>(rangeMax(snapped));
    for (size_t at = static_cast<size_t>(snapped.location); at < end;) {
        const Entity *found = nullptr;
        if (text[at] == u'&') {
            for (const Entity &entity : kEntities) {
                // The length test comes first, so an entity cut off by the end of the range is
                // left alone. The table's entities all differ at equal length, so at most one
                // matches and the loop needs no early exit.
                if (at + entity.entity.size() <= end &&
                    text.substr(at, entity.entity.size()) == entity.entity) {
                    found = &entity;
                }
            }
        }
        if (found == nullptr) {
            ++at;
            continue;
        }
        edits.push_back({platform::makeRange(static_cast<int64_t>(at),
                                             static_cast<int64_t>(found->entity.size())),
                         String(found->plain)});
        at += found->entity.size();
    }
    return edits;
}
TextEdits cleanHTML(StringView text)
{
    return cleanHTMLAtRange(text, platform::wholeRange(text));
}

TextEdits stripListMarkersFromRange(StringView text, Range range)
{
    return strip(text, range, withoutListMarker);
}
TextEdits stripListMarkers(StringView text)
{
    return stripListMarkersFromRange(text, platform::wholeRange(text));
}
TextEdits stripHeaderMarkersFromRange(StringView text, Range range)
{
    return strip(text, range, withoutHeaderMarkers);
}
TextEdits stripHeaderMarkers(StringView text)
{
    return stripHeaderMarkersFromRange(text, platform::wholeRange(text));
}
TextEdits stripBlockquoteMarkersFromRange(StringView text, Range range)
{
    return strip(text, range, withoutQuoteMarker);
}
TextEdits stripBlockquoteMarkers(StringView text)
{
    return stripBlockquoteMarkersFromRange(text, platform::wholeRange(text));
}
TextEdits stripIndentsFromRange(StringView text, Range range)
{
    return strip(text, range, withoutIndent);
}
TextEdits stripIndents(StringView text)
{
    return stripIndentsFromRange(text, platform::wholeRange(text));
}

// Runs the four strips on each line, each on the result of the one before, and makes one edit of
// the outcome. The order matters: indentation goes first because the quote and header strips look
// only at the first column. "  * > # Title" loses its parts in turn down to "Title". Each strip
// runs once, so "> * a" ends as "* a", the list strip having already passed.
TextEdits stripMarkersFromRange(StringView text, Range range)
{
    return rewriteLines(
        text, linesTouched(text, range), [](StringView content) -> std::optional<String> {
            String line(content);
            bool changed = false;
            for (auto without :
                 {withoutIndent, withoutListMarker, withoutQuoteMarker, withoutHeaderMarkers}) {
                if (auto stripped = without(line)) {
                    line = std::move(*stripped);
                    changed = true;
                }
            }
            if (!changed) return std::nullopt;
            return line;
        });
}
TextEdits stripMarkers(StringView text)
{
    return stripMarkersFromRange(text, platform::wholeRange(text));
}

// The text is assigned only after the edits have applied and made a difference; edits that fail or
// change nothing leave it untouched and answer false. The read-only message is logged only when
// there was something to apply.
bool applyEditsToText(String &text, const TextEdits &edits, bool readonly)
{
    if (readonly) {
        if (!edits.empty()) platform::log("read-only text not edited.");
        return false;
    }
    auto edited = applyEdits(text, edits);
    if (!edited || *edited == text) return false;
    text = std::move(*edited);
    return true;
}

} // namespace tolv::text
