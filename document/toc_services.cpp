// The table-of-contents services of TolvString: the outline, its filters and lookups, and the
// moves and deletes of whole sections.
#include <algorithm>

#include "document/outline.h"
#include "document/tolv_string.h"
#include "platform/log.h"
#include "platform/regex.h"
#include "text/text_range.h"

namespace tolv {

using platform::Range;
using platform::String;
using platform::StringView;

namespace {

String sectionText(StringView text, const HeadingRecord &record)
{
    const Range own = outline::rangeForHeader(record);
    if (!text::rangeFits(own, text::textLength(text))) return {};
    return String(text.substr(static_cast<size_t>(own.location), static_cast<size_t>(own.length)));
}

// The word as an expression that matches it literally: every ASCII character that is not a
// letter or digit is escaped (a backslash before any other character would start an escape).
String literalPattern(StringView word)
{
    String pattern = u"(?i)";
    for (const char16_t unit : word) {
        const bool asciiWord = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                               (unit >= u'0' && unit <= u'9');
        if (unit < 0x80 && !asciiWord) pattern += u'\\';
        pattern += unit;
    }
    return pattern;
}

// The records of `list`, at every depth, in text order.
HeadingList flattened(const HeadingList &list)
{
    HeadingList all;
    for (const auto &record : list) {
        for (auto &each : outline::headerAndDescendants(record)) all.push_back(std::move(each));
    }
    return all;
}

// The record of the fresh outline that `given` describes, or null when it is stale.
std::shared_ptr<HeadingRecord> freshRecord(const HeadingList &fresh, const HeadingRecord &given)
{
    for (const auto &record : fresh) {
        if (record->location == given.location && record->length == given.length &&
            record->level == given.level && record->title == given.title) {
            return record;
        }
    }
    return nullptr;
}

// The given sections as records of the fresh outline, in text order, without those inside
// another given section. Empty when one of them is stale.
HeadingList resolveSections(const HeadingList &fresh, const HeadingList &given, bool &stale)
{
    HeadingList resolved;
    stale = false;
    for (const auto &record : given) {
        auto current = record ? freshRecord(fresh, *record) : nullptr;
        if (!current) {
            stale = true;
            return {};
        }
        resolved.push_back(std::move(current));
    }
    std::sort(resolved.begin(), resolved.end(),
              [](const auto &a, const auto &b) { return a->location < b->location; });
    resolved.erase(std::unique(resolved.begin(), resolved.end()), resolved.end());
    HeadingList outermost;
    int64_t coveredEnd = -1;
    for (const auto &record : resolved) {
        const Range whole = outline::rangeForHeaderWithChildren(*record);
        if (record->location < coveredEnd) continue; // a descendant of one kept already
        coveredEnd = platform::rangeMax(whole);
        outermost.push_back(record);
    }
    return outermost;
}

const outline::ScannedHeading *scannedAt(const std::vector<outline::ScannedHeading> &headings,
                                         int64_t location)
{
    for (const auto &heading : headings) {
        if (heading.location == location) return &heading;
    }
    return nullptr;
}

// The section's text with each of its outline heading lines moved by `shift` levels; false
// when a heading would pass the deepest level.
bool shiftedSection(StringView text, const HeadingRecord &section,
                    const std::vector<outline::ScannedHeading> &headings, int32_t shift,
                    String &out)
{
    const Range whole = outline::rangeForHeaderWithChildren(section);
    out.assign(text.substr(static_cast<size_t>(whole.location), static_cast<size_t>(whole.length)));
    if (shift == 0) return true;
    const HeadingList members =
        outline::headerAndDescendants(std::make_shared<HeadingRecord>(section));
    for (auto record = members.rbegin(); record != members.rend(); ++record) {
        const outline::ScannedHeading *heading = scannedAt(headings, (*record)->location);
        if (!heading) continue;
        const int32_t level = heading->level + shift;
        if (level < 1 || level > outline::kDeepestLevel) return false;
        const auto offset = static_cast<size_t>(heading->location - whole.location);
        out.replace(offset, static_cast<size_t>(heading->matchLength),
                    outline::headingAtLevel(text, *heading, level));
    }
    return true;
}

// True when the text ends with a blank line: two line ends with only blanks after the first.
bool endsWithBlankLine(StringView text)
{
    size_t end = text.size();
    int feeds = 0;
    for (; end > 0 && feeds < 2; --end) {
        const char16_t unit = text[end - 1];
        if (unit == u'\n') {
            ++feeds;
        } else if (unit != u' ' && unit != u'\t' && unit != u'\r') {
            break;
        }
    }
    return feeds >= 2 || (feeds == 1 && end == 0);
}

// Appends line ends so that `text` ends with a blank line (nothing for an empty text).
void endWithBlankLine(String &text)
{
    if (text.empty()) return;
    if (text.back() != u'\n') text += u'\n';
    if (!endsWithBlankLine(text)) text += u'\n';
}

// The text with a blank line put before each "#" heading at or after `from` that has none (the
// text's first line excepted), in the line end of the line before it. Headings come from the
// outline's reading, so no "#" line of code is one.
String withBlankLinesBeforeHeadings(const String &text, int64_t from)
{
    String out;
    size_t copied = 0;
    for (const outline::ScannedHeading &heading : outline::scanHeadings(text)) {
        const auto at = static_cast<size_t>(heading.location);
        if (heading.underlined || heading.location < from || at == 0) continue;
        const StringView before = StringView(text).substr(0, at);
        if (endsWithBlankLine(before)) continue;
        out.append(text, copied, at - copied);
        out += at >= 2 && text[at - 2] == u'\r' ? StringView(u"\r\n") : StringView(u"\n");
        copied = at;
    }
    if (copied == 0) return text;
    out.append(text, copied, String::npos);
    return out;
}

} // namespace

void TolvString::updateToCArray()
{
    const MutableText text = string();
    auto outline = std::make_shared<HeadingList>();
    if (text) *outline = outline::buildOutline(*text);
    setTocArray(std::move(outline));
}

void TolvString::pruneToCArrayWithQuery(HeadingList &list, StringView text,
                                        const String &expression)
{
    const platform::Regex regex(expression, platform::RegexNoOptions);
    outline::prune(list, [&](const HeadingRecord &record) {
        const Range own = outline::rangeForHeader(record);
        if (!regex.valid() || !text::rangeFits(own, text::textLength(text))) return false;
        return platform::matchesEntirely(regex, text, own);
    });
}

void TolvString::pruneToCArrayForLocation(HeadingList &list, int64_t location, int64_t textLength)
{
    outline::prune(list, [&](const HeadingRecord &record) {
        const int64_t end = text::saturatedEnd(outline::rangeForHeader(record));
        // Sections meet: the next heading's first character is not this section's.
        return location >= record.location &&
               (location < end || (location == end && end == textLength));
    });
}

HeadingList TolvString::prunedToCArrayForQuery(const String &expression)
{
    updateToCArray();
    HeadingList copy = outline::deepCopy(*tocArray());
    const MutableText text = string();
    if (!expression.empty() && text) pruneToCArrayWithQuery(copy, *text, expression);
    return copy;
}

HeadingList TolvString::tocArrayMatchingRegexp(const String &words)
{
    HeadingList list = prunedToCArrayForQuery(String());
    const MutableText text = string();
    if (!text) return list;
    size_t start = 0;
    while (start <= words.size()) {
        size_t space = words.find(u' ', start);
        if (space == String::npos) space = words.size();
        const StringView word = StringView(words).substr(start, space - start);
        start = space + 1;
        if (word.empty()) continue;
        const platform::Regex regex(literalPattern(word), platform::RegexNoOptions);
        outline::prune(list, [&](const HeadingRecord &record) {
            const String own = sectionText(*text, record);
            return regex.valid() && platform::firstMatch(regex, own, platform::wholeRange(own));
        });
    }
    return list;
}

std::shared_ptr<HeadingRecord> TolvString::tocHeadingForIndexPath(const std::vector<size_t> &path)
{
    if (path.size() < 2) return nullptr;
    std::shared_ptr<HeadingList> list = tocArray();
    std::shared_ptr<HeadingRecord> record;
    for (size_t position = 1; position < path.size(); ++position) {
        if (!list || path[position] >= list->size()) return nullptr;
        record = (*list)[path[position]];
        list = record->children;
    }
    return record;
}

std::shared_ptr<HeadingRecord> TolvString::tocHeadingForLocation(int64_t location)
{
    updateToCArray();
    const MutableText text = string();
    if (!text) return nullptr;
    HeadingList copy = outline::deepCopy(*tocArray());
    pruneToCArrayForLocation(copy, location, text::textLength(*text));
    if (copy.empty()) return nullptr;
    std::shared_ptr<HeadingRecord> record = copy.front();
    while (record->children && !record->children->empty()) record = record->children->front();
    return record;
}

bool TolvString::moveToCSections(const HeadingList &sections,
                                 const std::shared_ptr<HeadingRecord> &onto,
                                 const std::shared_ptr<HeadingRecord> &before,
                                 const std::shared_ptr<HeadingRecord> &after)
{
    if (readonly()) {
        platform::log("tried to move sections in readonly string");
        return false;
    }
    const MutableText text = string();
    if (!text || (!!onto + !!before + !!after) != 1) return false;
    const String source = *text;
    const HeadingList fresh = flattened(outline::buildOutline(source));
    bool stale = false;
    const HeadingList moved = resolveSections(fresh, sections, stale);
    const auto &given = onto ? onto : before ? before : after;
    const auto destination = freshRecord(fresh, *given);
    if (stale || moved.empty() || !destination) {
        platform::log("tried to move sections of an outdated outline");
        return false;
    }
    const int32_t baseLevel = destination->level.value_or(1);
    const int32_t targetLevel = onto ? baseLevel + 1 : baseLevel;
    const int64_t insertion =
        before ? destination->location : text::saturatedEnd(outline::rangeForHeader(*destination));

    const std::vector<outline::ScannedHeading> headings = outline::scanHeadings(source);
    String block;
    for (const auto &section : moved) {
        const Range whole = outline::rangeForHeaderWithChildren(*section);
        // The destination (or the insertion point) inside a moved section would copy it into
        // itself.
        if (locationInRange(destination->location, whole) ||
            (insertion > whole.location && insertion < platform::rangeMax(whole))) {
            platform::log("tried to move a section into itself");
            return false;
        }
        String piece;
        if (!shiftedSection(source, *section, headings, targetLevel - section->level.value_or(1),
                            piece)) {
            platform::log("tried to move a heading past the deepest level");
            return false;
        }
        endWithBlankLine(block);
        block += piece;
    }

    String head;
    String tail;
    int64_t at = 0;
    for (const auto &section : moved) {
        const Range whole = outline::rangeForHeaderWithChildren(*section);
        String &side = whole.location < insertion ? head : tail;
        if (at < insertion && whole.location >= insertion) {
            head.append(source, static_cast<size_t>(at), static_cast<size_t>(insertion - at));
            at = insertion;
        }
        side.append(source, static_cast<size_t>(at), static_cast<size_t>(whole.location - at));
        at = platform::rangeMax(whole);
    }
    if (at < insertion) {
        head.append(source, static_cast<size_t>(at), static_cast<size_t>(insertion - at));
        at = insertion;
    }
    tail.append(source, static_cast<size_t>(at), String::npos);

    endWithBlankLine(head);
    if (!tail.empty()) {
        endWithBlankLine(block);
    } else {
        // A block moved to the end leaves the text with one line end, not its blank lines.
        while (block.size() > 1 && block.back() == u'\n' && block[block.size() - 2] == u'\n')
            block.pop_back();
    }
    // Text before the first place the move changes stays as it was; from there on, every moved
    // or following heading stands after a blank line.
    const int64_t firstChange = std::min(insertion, moved.front()->location);
    text->assign(withBlankLinesBeforeHeadings(head + block + tail, firstChange));
    updateToCArray();
    return true;
}

bool TolvString::deleteToCSections(const HeadingList &sections)
{
    if (readonly()) {
        platform::log("tried to delete sections in readonly string");
        return false;
    }
    const MutableText text = string();
    if (!text) return false;
    const HeadingList fresh = flattened(outline::buildOutline(*text));
    bool stale = false;
    const HeadingList doomed = resolveSections(fresh, sections, stale);
    if (stale) {
        platform::log("tried to delete sections of an outdated outline");
        return false;
    }
    String result = *text;
    for (auto section = doomed.rbegin(); section != doomed.rend(); ++section) {
        const Range whole = outline::rangeForHeaderWithChildren(**section);
        result.erase(static_cast<size_t>(whole.location), static_cast<size_t>(whole.length));
    }
    text->assign(std::move(result));
    updateToCArray();
    return true;
}

} // namespace tolv
