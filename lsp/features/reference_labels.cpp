/*
 * Collects the labels that a reference can name, and works out which kind of bracket a location
 * stands in. The opener found by openBracketBefore is the one referenceTargets takes to choose its
 * sources: headings and tables are read for a plain "[" alone, definitions for each opener.
 * Results come as headings, tables, then definitions, and a label that occurs twice is listed
 * twice.
 */
#include "lsp/features/reference_labels.h"

#include "document/outline.h"
#include "text/labels.h"
#include "text/table_ranges.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;
using platform::StringView;

// "glossary:" after the definition's colon (and blanks) makes a note definition a glossary entry.
bool isGlossaryEntry(StringView text, const text::LabelDefinition &definition)
{
    // The brackets' range ends just before the colon, so one more steps over it. The comparison
    // below is case-sensitive, and a remainder shorter than nine characters simply fails it.
    size_t at = static_cast<size_t>(platform::rangeMax(definition.brackets)) + 1;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    return text.substr(at, 9) == u"glossary:";
}

void addDefinitions(StringView text, Opener opener, std::vector<ReferenceTarget> &targets)
{
    for (text::LabelDefinition &definition : text::labelDefinitions(text)) {
        const char16_t first = definition.label.empty() ? u'\0' : definition.label[0];
        if (opener == Opener::Note && first == u'^') {
            // The "^" is dropped because labelStart in openBracketBefore also lies after the mark;
            // typed text and listed labels must begin at the same point.
            targets.push_back({definition.label.substr(1),
                               isGlossaryEntry(text, definition) ? "glossary entry" : "note",
                               definition.line});
        } else if (opener == Opener::Citation && first == u'#') {
            targets.push_back({definition.label.substr(1), "citation", definition.line});
        } else if (opener == Opener::Link && first != u'^' && first != u'#') {
            targets.push_back({std::move(definition.label), "link definition", definition.line});
        }
    }
}

// Headings are named by their explicit label, else by their title (the automatic target).
void addHeadings(StringView text, std::vector<ReferenceTarget> &targets)
{
    for (const outline::ScannedHeading &heading : outline::scanHeadings(text)) {
        platform::String title = outline::headingTitle(text, heading);
        title = title.substr(0, title.find_first_of(u"\r\n")); // an underlined heading's first line
        // The cut to the first line has to come before this, since both the comparison and
        // rawLabel must see the same single line.
        platform::String label = title == text::titleOnly(title) ? title : text::rawLabel(title);
        if (label.empty()) continue;
        targets.push_back({std::move(label), "heading",
                           platform::makeRange(heading.location, heading.matchLength)});
    }
}

void addTables(StringView text, std::vector<ReferenceTarget> &targets)
{
    for (text::CaptionedTable &table : text::captionedTablesInRange(
             text, platform::makeRange(0, static_cast<int64_t>(text.size())))) {
        // A table is named by its caption, so one with a missing or empty caption cannot be a
        // target.
        if (table.caption && !table.caption->empty())
            targets.push_back({std::move(*table.caption), "table", table.range});
    }
}

} // namespace

std::vector<ReferenceTarget> referenceTargets(StringView text, Opener opener)
{
    std::vector<ReferenceTarget> targets;
    if (opener == Opener::Link) {
        addHeadings(text, targets);
        addTables(text, targets);
    }
    addDefinitions(text, opener, targets);
    return targets;
}

std::optional<OpenBracket> openBracketBefore(StringView text, Range line, int64_t location)
{
    // The line's end is accepted too, as a location there stands after its last character.
    if (location < line.location || location > platform::rangeMax(line)) return std::nullopt;
    const StringView before = text.substr(static_cast<size_t>(line.location),
                                          static_cast<size_t>(location - line.location));
    // Only the last "[" before the location is considered, and a "]" after it means it is closed.
    // With a line at 0, "see [a] and [^no" finds the bracket at 12 and, past the "^", a label
    // start of 14.
    const size_t open = before.rfind(u'[');
    if (open == StringView::npos || before.find(u']', open) != StringView::npos)
        return std::nullopt;
    int64_t labelStart = line.location + static_cast<int64_t>(open) + 1;
    Opener opener = Opener::Link;
    // The mark counts only when it lies before the location; directly after the "[" the opener is
    // still Link.
    if (open + 1 < before.size() && (before[open + 1] == u'^' || before[open + 1] == u'#')) {
        opener = before[open + 1] == u'^' ? Opener::Note : Opener::Citation;
        ++labelStart;
    }
    return OpenBracket{opener, labelStart};
}

} // namespace tolv::cli::lsp
