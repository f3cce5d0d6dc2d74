/*
 * Lines up tab-separated columns by rewriting the tab stops in paragraph styles. alignTabStops
 * widens the request to whole lines, then a queue of (column, block) pairs drives the work: for
 * each block the widest cell is measured, a stop is appended, and the block is queued again for
 * the next column. The stops build on one another, since column 1 clears the list and each later
 * column adds to the last stop, so a block's columns must be handled in ascending order. The
 * text's units never change, so ranges found earlier stay valid throughout.
 */
#include "richtext/elastic_tabstops.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/regex.h"
#include "platform/user_defaults.h"
#include "text/range_trimming.h"
#include "text/text_lines.h"

namespace tolv::richtext {

using platform::Range;
using platform::StringView;

namespace {

// The tabs of a line's content, as offsets.
std::vector<size_t> tabsOf(StringView text, const text::Line &line)
{
    std::vector<size_t> tabs;
    for (size_t at = line.start; at < line.contentEnd; ++at) {
        if (text[at] == u'\t') tabs.push_back(at);
    }
    return tabs;
}

// The lines that start inside the range (the range starting at a line start).
template <typename Visit> void forEachLine(StringView text, Range range, Visit visit)
{
    const size_t end = static_cast<size_t>(platform::rangeMax(range));
    size_t at = static_cast<size_t>(range.location);
    while (at < end) {
        text::Line line = text::lineFrom(text, at);
        // A range may end inside a line; cutting the line there keeps tabs beyond the range from
        // being counted.
        if (line.end > end) {
            line.end = end;
            line.contentEnd = std::min(line.contentEnd, end);
        }
        visit(line);
        // Guards against a line that makes no progress, which would loop forever.
        if (line.end <= at) break;
        at = line.end;
    }
}

// Maximal runs of consecutive lines in the range with at least `depth` tabs.
std::vector<Range> blocksOfDepth(StringView text, int32_t depth, Range range)
{
    std::vector<Range> blocks;
    bool open = false;
    forEachLine(text, range, [&](const text::Line &line) {
        const bool enough = tabsOf(text, line).size() >= static_cast<size_t>(depth);
        if (enough && open) {
            blocks.back().length = static_cast<int64_t>(line.end) - blocks.back().location;
        } else if (enough) {
            blocks.push_back(platform::makeRange(static_cast<int64_t>(line.start),
                                                 static_cast<int64_t>(line.end - line.start)));
        }
        // A line with too few tabs closes the block, so the next one that has enough starts a new
        // block. Tab counts 2, 1, 2 give one block of three lines at depth 1, but two blocks of
        // one line each at depth 2.
        open = enough;
    });
    return blocks;
}

// Sets the stop of column `depth` on every paragraph-style run of the block.
void setColumnStop(AttributedString &text, int32_t depth, Range block, double width)
{
    // Changes are gathered first and applied after the walk, so the loop reads the runs as they
    // stood before this column's stop was added.
    std::vector<std::pair<Range, ParagraphStyle>> changes;
    int64_t at = block.location;
    const int64_t end = platform::rangeMax(block);
    while (at < end) {
        // The stretch from `at` where the paragraph style stays the same, read run by run
        // inside the block only: the style's whole range may span the document.
        Range run;
        // The attributes come back by value, so this copy must outlive the pointer taken into it
        // below.
        const Attributes first = text.attributesAtIndex(at, &run);
        const auto found = first.find(AttributeKey::ParagraphStyle);
        const AttributeValue *value = found == first.end() ? nullptr : &found->second;
        int64_t runEnd = std::min(end, platform::rangeMax(run));
        while (runEnd < end) {
            const Attributes next = text.attributesAtIndex(runEnd, &run);
            const auto other = next.find(AttributeKey::ParagraphStyle);
            // Two runs without a paragraph style count as the same; a run with one never matches a
            // run without.
            const bool same = other == next.end() ? !value : value && other->second == *value;
            if (!same) break;
            runEnd = std::min(end, platform::rangeMax(run));
        }
        ParagraphStyle style =
            value ? std::get<ParagraphStyle>(*value) : ParagraphStyle::defaultParagraphStyle();
        if (depth == 1) style.tabStops.clear();
        // With cells 40 and 25 points wide, column 1 gives 0 + 40 + 15 = 55 and column 2 gives 55
        // + 25 + 15 = 95.
        const double last = style.tabStops.empty() ? 0 : style.tabStops.back();
        style.tabStops.push_back(last + width + kTabGap);
        int64_t length = runEnd - at;
        // The newline that ends a stretch keeps its old style: "a\tb\n" at 0 yields a range of
        // length 3. On the next column that newline differs from the text before it and forms a
        // stretch of its own, which shrinks to length 0.
        if (text.string()[static_cast<size_t>(runEnd - 1)] == u'\n') --length;
        changes.push_back({platform::makeRange(at, length), std::move(style)});
        at = runEnd;
    }
    for (auto &[range, style] : changes)
        text.addAttribute(AttributeKey::ParagraphStyle, style, range);
}

} // namespace

TabStopOptions TabStopOptions::fromUserDefaults()
{
    TabStopOptions options;
    // The measurer stays null here, so alignTabStopsInRange falls back to the standard one.
    options.useElasticTabstops =
        platform::UserDefaults::standardUserDefaults().boolForKey("useElasticTabstops");
    return options;
}

double widthOfCellInRange(const AttributedString &text, int32_t column, Range range,
                          const TextMeasurer &measurer)
{
    if (column < 1) return 0;
    const Range inside = text::clipRange(range, text.length());
    double widest = 0;
    const StringView string = text.string();
    forEachLine(string, inside, [&](const text::Line &line) {
        const std::vector<size_t> tabs = tabsOf(string, line);
        const size_t index = static_cast<size_t>(column);
        if (tabs.size() < index) return;
        // In "a\tbb\tc" the tabs are at 1 and 4, so column 2 runs from 2 to 4. The trailing "c"
        // has no tab after it and is never measured.
        const size_t start = index == 1 ? line.start : tabs[index - 2] + 1;
        const size_t end = tabs[index - 1];
        widest = std::max(
            widest,
            measurer.widthOfRange(text, platform::makeRange(static_cast<int64_t>(start),
                                                            static_cast<int64_t>(end - start))));
    });
    return widest;
}

void configureTabStopsDepthInRange(AttributedString &text, int32_t depth, Range range,
                                   const TextMeasurer &measurer)
{
    // Starting above column 1 adds to the stops already present, because only depth 1 clears them.
    if (depth < 1) return;
    const Range inside = text::clipRange(range, text.length());
    // Each block of one column is worked on, then its blocks of the next column: a queue of
    // (column, block) in place of a call per column.
    std::deque<std::pair<int32_t, Range>> pending{{depth, inside}};
    while (!pending.empty()) {
        const auto [column, within] = pending.front();
        pending.pop_front();
        // The queue also drains without this limit, since a block is queued again only while its
        // lines have enough tabs.
        if (column > kMaxTabColumns) continue;
        for (const Range &block : blocksOfDepth(text.string(), column, within)) {
            setColumnStop(text, column, block, widthOfCellInRange(text, column, block, measurer));
            pending.push_back({column + 1, block});
        }
    }
}

void alignTabStopsInRange(AttributedString &text, Range range, const TabStopOptions &options)
{
    if (!options.useElasticTabstops || text.length() == 0) return;
    // Widening to whole lines matters because a range starting mid-line would miss the tabs before
    // it and number the columns wrongly. Blocks form inside these lines only, so lines outside
    // them neither affect the widths nor get new stops.
    const Range lines =
        text::lineRangeForRange(text.string(), text::clipRange(range, text.length()));
    if (platform::rangeIsNotFound(lines)) return;
    configureTabStopsDepthInRange(text, 1, lines,
                                  options.measurer ? *options.measurer : standardTextMeasurer());
}

void alignTabStops(AttributedString &text, const TabStopOptions &options)
{
    alignTabStopsInRange(text, platform::wholeRange(text.string()), options);
}

} // namespace tolv::richtext
