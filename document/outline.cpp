/*
 * Turns one scan of a text's headings into a tree of records, each holding a title, a position, a
 * section length and its children. Positions count UTF-16 units of the text that was scanned, so
 * records go stale once it changes. Lists hold shared pointers: flattening a tree shares its
 * records, while deepCopy makes new ones. Rewriting a heading at another level returns the new
 * line and leaves the text alone.
 */
#include "document/outline.h"

#include "text/labels.h"
#include "text/text_lines.h"

namespace tolv::outline {

using platform::Range;
using platform::String;
using platform::StringView;

namespace {

// Level and children are left unset; recordsOfLevel fills them in, and headerInRange does not.
std::shared_ptr<HeadingRecord> recordFor(StringView text, const ScannedHeading &heading)
{
    auto record = std::make_shared<HeadingRecord>();
    record->title = headingTitle(text, heading);
    record->titleonly = text::titleOnly(record->title);
    record->location = heading.location;
    record->length = heading.sectionEnd - heading.location;
    return record;
}

// The records of `level` among headings[from, to), each with its children.
std::shared_ptr<HeadingList> recordsOfLevel(StringView text,
                                            const std::vector<ScannedHeading> &headings,
                                            size_t from, size_t to, int32_t level)
{
    auto list = std::make_shared<HeadingList>();
    // Ends the recursion. A record without children therefore has an empty list here, not a null
    // one.
    if (level > kDeepestLevel) return list;
    std::vector<size_t> found;
    for (size_t i = from; i < to; ++i) {
        if (headings[i].level == level) found.push_back(i);
    }
    for (size_t k = 0; k < found.size(); ++k) {
        // Children are sought only up to the next heading of this level. For levels 1, 2, 2, 1 the
        // first record searches indexes 1 and 2, the last searches nothing. With levels 1, 3 the
        // level 2 search finds nothing, so the level 3 heading gets no record.
        const size_t next = k + 1 < found.size() ? found[k + 1] : to;
        auto record = recordFor(text, headings[found[k]]);
        record->level = level;
        record->children = recordsOfLevel(text, headings, found[k] + 1, next, level + 1);
        list->push_back(std::move(record));
    }
    return list;
}

} // namespace

HeadingList buildOutline(StringView text)
{
    const std::vector<ScannedHeading> headings = scanHeadings(text);
    // Starting one past the deepest level makes a text without headings come back as an empty
    // list.
    int32_t top = kDeepestLevel + 1;
    for (const ScannedHeading &heading : headings) top = std::min(top, heading.level);
    return *recordsOfLevel(text, headings, 0, headings.size(), top);
}

std::shared_ptr<HeadingRecord> headerInRange(StringView text, Range range)
{
    const auto length = static_cast<int64_t>(text.size());
    if (range.location < 0 || range.location > length || range.length < 0) return nullptr;
    const Range clipped = text::clipRange(range, length);
    // The section runs to the end of the text unless a later heading is found below. The level is
    // a placeholder that recordFor does not copy.
    ScannedHeading heading{clipped.location, clipped.length, length, 1, false};
    for (const ScannedHeading &other : scanHeadings(text)) {
        // The match of an underlined heading is titled by its text line alone.
        if (other.location == clipped.location && other.matchLength == clipped.length) {
            heading.underlined = other.underlined;
        }
        // The second test matters for an empty range: at location 10 with length 0, a heading at
        // 10 passes the first test but must not end its own section; one at 40 does, giving length
        // 30.
        if (other.location >= platform::rangeMax(clipped) && other.location > clipped.location) {
            heading.sectionEnd = other.location;
            break;
        }
    }
    return recordFor(text, heading);
}

Range rangeForHeader(const HeadingRecord &record)
{
    return platform::makeRange(record.location, record.length);
}

Range rangeForHeaderWithChildren(const HeadingRecord &record)
{
    if (!record.children || record.children->empty()) return rangeForHeader(record);
    // Follows the last child down to the last descendant, whose end closes the range: a record at
    // 0 whose last child, itself childless, covers 50 to 70 gives 0 to 70.
    const Range last = rangeForHeaderWithChildren(*record.children->back());
    return platform::makeRange(record.location, platform::rangeMax(last) - record.location);
}

HeadingList headerAndDescendants(const std::shared_ptr<HeadingRecord> &record)
{
    HeadingList all{record};
    if (record->children) {
        for (const auto &child : *record->children) {
            for (auto &descendant : headerAndDescendants(child))
                all.push_back(std::move(descendant));
        }
    }
    return all;
}

HeadingList deepCopy(const HeadingList &list)
{
    HeadingList copy;
    for (const auto &record : list) {
        // Copying the record copies only its pointer to the children, so the list must be replaced
        // or both trees would share it.
        auto duplicate = std::make_shared<HeadingRecord>(*record);
        if (record->children)
            duplicate->children = std::make_shared<HeadingList>(deepCopy(*record->children));
        copy.push_back(std::move(duplicate));
    }
    return copy;
}

// The heading line(s) at `heading` rewritten at `level`: "#" marks (and closing marks) set to
// the level; an underline kept for levels 1 and 2 and turned into "#" marks beyond.
String headingAtLevel(StringView text, const outline::ScannedHeading &heading, int32_t level)
{
    const StringView match = text.substr(static_cast<size_t>(heading.location),
                                         static_cast<size_t>(heading.matchLength));
    if (heading.underlined) {
        const size_t feed = match.find(u'\n');
        StringView title = match.substr(0, feed);
        if (!title.empty() && title.back() == u'\r') title.remove_suffix(1);
        const size_t underlineLength = match.size() - feed - 1;
        // The title line keeps its own line ending and the underline its length: "Title\n-----" at
        // level 1 becomes "Title\n=====", at level 3 "### Title".
        if (level <= 2) {
            return String(match.substr(0, feed + 1)) +
                   String(underlineLength, level == 1 ? u'=' : u'-');
        }
        const size_t first = title.find_first_not_of(u' ');
        return String(static_cast<size_t>(level), u'#') + u" " + String(title.substr(first));
    }
    size_t at = 0;
    while (at < match.size() && match[at] == u' ') ++at;
    size_t hashes = 0;
    while (at + hashes < match.size() && match[at + hashes] == u'#') ++hashes;
    String rest(match.substr(at + hashes));
    // Closing marks follow the opening ones.
    size_t end = rest.find_last_not_of(u" \t");
    // Only marks set off by a space or tab are closing marks: "  ## Tips ##" at level 3 becomes "
    // ### Tips ###", while the last mark of "# C#" belongs to the title and stays.
    if (end != String::npos && rest[end] == u'#') {
        size_t closeStart = end;
        while (closeStart > 0 && rest[closeStart - 1] == u'#') --closeStart;
        if (closeStart > 0 && (rest[closeStart - 1] == u' ' || rest[closeStart - 1] == u'\t')) {
            rest.replace(closeStart, end + 1 - closeStart,
                         String(static_cast<size_t>(level), u'#'));
        }
    }
    return String(match.substr(0, at)) + String(static_cast<size_t>(level), u'#') + rest;
}

} // namespace tolv::outline
