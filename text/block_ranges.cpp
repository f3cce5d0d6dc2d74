#include "text/block_ranges.h"

#include <algorithm>
#include <set>

#include "platform/characters.h"
#include "platform/log.h"
#include "text/critic_marks.h"
#include "text/fenced_code.h"
#include "text/list_ranges.h"
#include "text/range_trimming.h"
#include "text/table_ranges.h"
#include "text/text_lines.h"

namespace tolv::text {

using platform::makeRange;

namespace {

Range between(size_t start, size_t end)
{
    return makeRange(static_cast<int64_t>(start), static_cast<int64_t>(end - start));
}

// The end of the last blank-line separator that lies wholly in [floor, position): just after
// the line feed that ends its blank line. `floor` when there is none.
size_t separatorEndBefore(StringView text, size_t floor, size_t position)
{
    // Walk back over line feeds; a line feed ends a blank line when only spaces, tabs and a
    // carriage return lie between it and the line feed before it. Each unit is read once.
    const auto blankUnit = [](char16_t unit) {
        return unit == u' ' || unit == u'\t' || unit == u'\r';
    };
    size_t at = position;
    while (at > floor) {
        const size_t feed = text.rfind(u'\n', at - 1);
        if (feed == StringView::npos || feed < floor) break;
        size_t back = feed;
        while (back > floor && blankUnit(text[back - 1])) --back;
        if (back > floor && text[back - 1] == u'\n') return feed + 1;
        at = back;
    }
    return floor;
}

// The start of the first separator that lies wholly in [position, limit): the line feed (or the
// carriage return before it) that ends the text before the blank line. `limit` when none.
size_t separatorStartAfter(StringView text, size_t position, size_t limit)
{
    size_t at = position;
    while (at < limit) {
        const size_t feed = text.find(u'\n', at);
        if (feed == StringView::npos || feed >= limit) break;
        size_t next = feed + 1;
        while (next < limit && (text[next] == u' ' || text[next] == u'\t' || text[next] == u'\r'))
            ++next;
        if (next < limit && text[next] == u'\n') {
            const size_t start = feed > position && text[feed - 1] == u'\r' ? feed - 1 : feed;
            return start;
        }
        at = feed + 1;
    }
    return limit;
}

// The end of the separator that starts at `start` (after all its blank lines), within limit.
size_t separatorRunEnd(StringView text, size_t start, size_t limit)
{
    size_t at = start;
    size_t end = start;
    while (at < limit) {
        const size_t feed = text.find(u'\n', at);
        if (feed == StringView::npos || feed >= limit) break;
        bool blank = true;
        for (size_t i = at; i < feed; ++i) {
            if (text[i] != u' ' && text[i] != u'\t' && text[i] != u'\r') {
                blank = false;
                break;
            }
        }
        if (!blank && at != start) break;
        end = feed + 1;
        at = feed + 1;
    }
    return end;
}

// Positions of a needle, found once per call and searched by bisection.
class Occurrences {
public:
    Occurrences(StringView text, StringView needle)
    {
        for (size_t at = text.find(needle); at != StringView::npos;
             at = text.find(needle, at + 1)) {
            positions_.push_back(at);
        }
    }
    // The last occurrence that lies wholly before `end`.
    std::optional<size_t> lastBefore(size_t end, size_t needleLength) const
    {
        const auto found =
            std::partition_point(positions_.begin(), positions_.end(),
                                 [&](size_t at) { return at + needleLength <= end; });
        if (found == positions_.begin()) return std::nullopt;
        return *(found - 1);
    }
    std::optional<size_t> firstFrom(size_t from) const
    {
        const auto found = std::lower_bound(positions_.begin(), positions_.end(), from);
        if (found == positions_.end()) return std::nullopt;
        return *found;
    }

private:
    std::vector<size_t> positions_;
};

// What one call of blockRangeForLocation reads of the whole text, made once for it.
struct BlockContext {
    explicit BlockContext(StringView source)
        : text(source), commentOpens(source, u"<!--"), commentCloses(source, u"-->"),
          critic(criticScan(source)), fences(fencedCodeRanges(source))
    {
    }

    StringView text;
    Occurrences commentOpens;
    Occurrences commentCloses;
    std::shared_ptr<const CriticScan> critic;
    std::vector<Range> fences;
};

struct Block {
    size_t start;
    size_t end;
};

// Bounded by separators, then widened over HTML comments and Critic marks.
Block separatedBlock(const BlockContext &context, size_t location)
{
    const StringView text = context.text;
    Block block{separatorEndBefore(text, 0, location),
                separatorStartAfter(text, location, text.size())};
    if (block.end - block.start < text.size()) {
        if (const auto open = context.commentOpens.lastBefore(block.end, 4)) {
            if (const auto close = context.commentCloses.firstFrom(*open)) {
                if (*close >= block.start) {
                    if (*open < block.start) block.start = *open;
                    block.end = std::max(block.end, *close + 3);
                }
            }
        }
    }
    // Every Critic mark the block overlaps is taken in whole, until no more overlap.
    const auto &marks = context.critic->marks;
    for (bool grew = true; grew && block.end - block.start < text.size();) {
        grew = false;
        const auto first =
            std::partition_point(marks.begin(), marks.end(), [&](const CriticMark &mark) {
                return static_cast<size_t>(rangeMax(mark.range)) <= block.start;
            });
        for (auto mark = first;
             mark != marks.end() && static_cast<size_t>(mark->range.location) < block.end; ++mark) {
            const auto markStart = static_cast<size_t>(mark->range.location);
            const auto markEnd = static_cast<size_t>(rangeMax(mark->range));
            if (markStart < block.start) {
                block.start = markStart;
                grew = true;
            }
            if (markEnd > block.end) {
                block.end = markEnd;
                grew = true;
            }
        }
    }
    return block;
}

void widenOverFences(const BlockContext &context, Block &block)
{
    const StringView text = context.text;
    const auto &fences = context.fences;
    auto fence = std::partition_point(fences.begin(), fences.end(), [&](const Range &range) {
        return static_cast<size_t>(rangeMax(range)) <= block.start;
    });
    for (; fence != fences.end() && static_cast<size_t>(fence->location) < block.end; ++fence) {
        auto open = static_cast<size_t>(fence->location);
        // The block starts with the blank line before the fence, as a search for "\n\n```"
        // finds it.
        if (open >= 2 && text[open - 1] == u'\n' && text[open - 2] == u'\n') open -= 2;
        block.start = std::min(block.start, open);
        block.end = std::max(block.end, static_cast<size_t>(rangeMax(*fence)));
    }
}

bool startsQuote(StringView text, const Block &block)
{
    return block.end > block.start && text[block.start] == u'>';
}

// A block after a blank line belongs to a list only when its first line is an item or
// indented: any other line ends a list there.
bool mayBelongToList(StringView text, const Block &block)
{
    const StringView content = lineContent(text, lineFrom(text, block.start));
    return isIndentedContent(content) || listMarkerOffset(content, 3, false) != StringView::npos;
}

// For a walk over every block (`walk`): quote blocks merge backwards no further than the block
// found before, which starts at `floor`, and the list finder, whose search may read far, is
// asked only about blocks that may belong to a list, so that the walk stays linear.
Range blockRange(const BlockContext &context, int64_t location, size_t floor = 0, bool walk = false)
{
    const StringView text = context.text;
    Block block = separatedBlock(context, static_cast<size_t>(location));
    if (block.end - block.start < text.size()) {
        const Range list = walk && !mayBelongToList(text, block)
                               ? noRange()
                               : listRangeForRange(text, between(block.start, block.end));
        if (!platform::rangeIsNotFound(list)) {
            block = {static_cast<size_t>(list.location), static_cast<size_t>(rangeMax(list))};
        } else if (startsQuote(text, block)) {
            // Quote blocks merge backwards with the quote blocks before them, one at a time.
            while (block.start >= 2 && block.start > floor) {
                const Block before = separatedBlock(context, block.start - 1);
                if (!startsQuote(text, before) || before.start >= block.start) break;
                block.start = before.start;
            }
        }
    }
    if (block.end - block.start < text.size()) widenOverFences(context, block);
    return between(block.start, block.end);
}

} // namespace

Range blockRangeForLocation(StringView text, int64_t location)
{
    if (!locationFits(location, textLength(text))) return noRange();
    const BlockContext context(text);
    return blockRange(context, location);
}

std::vector<Range> blockRangesForText(StringView text)
{
    std::vector<Range> blocks;
    const BlockContext context(text);
    size_t previous = 0; // where the block found last was asked for
    for (size_t at = 0; at < text.size();) {
        const Line line = lineFrom(text, at);
        if (isBlankLine(text, line)) {
            at = line.end;
            continue;
        }
        // Merging backwards past the block found last would only join blocks joined already.
        const Range block = blockRange(context, static_cast<int64_t>(at), previous, true);
        previous = at;
        if (platform::rangeIsNotFound(block)) {
            at = line.end;
            continue;
        }
        if (!blocks.empty() && block.location < rangeMax(blocks.back())) {
            Range &last = blocks.back();
            const int64_t start = std::min(last.location, block.location);
            last = makeRange(start, std::max(rangeMax(last), rangeMax(block)) - start);
        } else {
            blocks.push_back(block);
        }
        at = std::max(static_cast<size_t>(rangeMax(block)), line.end);
    }
    return blocks;
}

Range blockRangeForRange(StringView text, Range range)
{
    if (!rangeFits(range, textLength(text))) return noRange();
    const BlockContext context(text);
    const Range first = blockRange(context, range.location);
    const Range last = blockRange(context, rangeMax(range));
    return makeRange(first.location, std::max(rangeMax(last), first.location) - first.location);
}

Range trimmedRangeOfParagraphAtRange(StringView text, Range range)
{
    if (!rangeFits(range, textLength(text))) return noRange();
    const Range paragraph = paragraphRangeForRange(text, range);
    for (auto at = static_cast<size_t>(paragraph.location);
         at < static_cast<size_t>(rangeMax(paragraph));) {
        size_t units = 0;
        if (platform::isAlphanumeric(platform::codePointAt(text, at, &units))) {
            return makeRange(static_cast<int64_t>(at), static_cast<int64_t>(units));
        }
        at += units;
    }
    return noRange();
}

namespace {

// The starts of the blocks in [start, limit): the first non-blank line of the range (its
// first line may begin with one line feed), and each first non-blank line after a blank
// line. `visit(lineStart)` is called for each.
template <typename Visit>
void forEachBlockStart(StringView text, size_t start, size_t limit, Visit visit)
{
    size_t at = start;
    if (at < limit && text[at] == u'\n') ++at;
    bool startsBlock = true;
    bool sawLineEnd = start < at;
    while (at < limit) {
        Line line = lineFrom(text, at);
        line.contentEnd = std::min(line.contentEnd, limit);
        line.end = std::min(line.end, limit);
        const bool blank = isBlankLine(text, line);
        if (blank) {
            if (sawLineEnd || at > start) startsBlock = true;
        } else {
            if (startsBlock) visit(line.start);
            startsBlock = false;
        }
        sawLineEnd = line.terminated();
        if (line.end <= at) break;
        at = line.end;
    }
}

bool startsParagraph(StringView content)
{
    if (content.empty()) return false;
    const char16_t first = content[0];
    if (first == u'>' || first == u'#' || platform::isRegexSpace(first)) return false;
    if (content.size() >= 2 && first == u'*' && platform::isRegexSpace(content[1])) return false;
    size_t digits = 0;
    while (digits < content.size() && isDigit(content[digits])) ++digits;
    if (digits > 0 && digits + 1 < content.size() && content[digits] == u'.' &&
        platform::isRegexSpace(content[digits + 1])) {
        return false;
    }
    return true;
}

} // namespace

std::vector<Range> paragraphRangesInRange(StringView text, Range range)
{
    std::vector<Range> paragraphs;
    if (!rangeFits(range, textLength(text))) return paragraphs;
    const auto start = static_cast<size_t>(range.location);
    const auto limit = static_cast<size_t>(rangeMax(range));
    forEachBlockStart(text, start, limit, [&](size_t lineStart) {
        const Line line = lineFrom(text, lineStart);
        const StringView content =
            text.substr(lineStart, std::min(line.contentEnd, limit) - lineStart);
        if (!startsParagraph(content)) return;
        paragraphs.push_back(between(lineStart, separatorStartAfter(text, lineStart, limit)));
    });
    return paragraphs;
}

std::optional<std::vector<Range>> blockRangesInRange(StringView text, Range range)
{
    if (range.location == NotFound) return std::nullopt;
    const Range clipped = clipRange(range, textLength(text));
    if (clipped.location != range.location) return std::nullopt;
    const auto start = static_cast<size_t>(clipped.location);
    const auto limit = static_cast<size_t>(rangeMax(clipped));
    std::set<std::pair<int64_t, int64_t>> blocks;
    const std::vector<Range> fences = fencedCodeRanges(text);
    forEachBlockStart(text, start, limit, [&](size_t lineStart) {
        if (text[lineStart] == u'|') {
            const Range table = tableRangeForRangeWithFences(
                text, makeRange(static_cast<int64_t>(lineStart), 0), fences);
            if (!platform::rangeIsNotFound(table)) {
                blocks.insert({table.location, table.length});
                return;
            }
        }
        const size_t separator = separatorStartAfter(text, lineStart, limit);
        const size_t end =
            separator < limit
                ? separatorRunEnd(text, separator + (text[separator] == u'\r' ? 1 : 0), limit)
                : limit;
        blocks.insert({static_cast<int64_t>(lineStart), static_cast<int64_t>(end - lineStart)});
    });
    std::vector<Range> ranges;
    for (const auto &[location, length] : blocks) ranges.push_back(makeRange(location, length));
    return ranges;
}

std::optional<std::vector<Range>> blockquoteRangesInRange(StringView text, Range range)
{
    if (!rangeFits(range, textLength(text))) {
        platform::log("invalid range in blockquoteRangesInRange");
        return std::nullopt;
    }
    // Quote depths are counted up to this many ">"; deeper lines end runs and start none.
    constexpr size_t kDeepestQuote = 9;
    const auto start = static_cast<size_t>(range.location);
    const auto limit = static_cast<size_t>(rangeMax(range));
    std::vector<Range> quotes;
    size_t runStart = StringView::npos;
    size_t runDepth = 0;
    size_t runEnd = 0;
    const auto closeRun = [&] {
        if (runStart != StringView::npos) quotes.push_back(between(runStart, runEnd));
        runStart = StringView::npos;
    };
    for (size_t at = start; at < limit;) {
        Line line = lineFrom(text, at);
        line.contentEnd = std::min(line.contentEnd, limit);
        line.end = std::min(line.end, limit);
        const StringView content = lineContent(text, line);
        size_t depth = 0;
        while (depth < content.size() && content[depth] == u'>') ++depth;
        if (isBlankContent(content)) {
            closeRun();
        } else if (depth == 0) {
            if (runStart != StringView::npos) runEnd = line.contentEnd; // a lazy continuation
        } else if (runStart != StringView::npos && depth == runDepth) {
            runEnd = line.contentEnd;
        } else {
            closeRun();
            if (depth <= kDeepestQuote) {
                runStart = line.start;
                runDepth = depth;
                runEnd = line.contentEnd;
            }
        }
        if (line.end <= at) break;
        at = line.end;
    }
    closeRun();
    std::sort(quotes.begin(), quotes.end(),
              [](const Range &a, const Range &b) { return a.location < b.location; });
    return quotes;
}

} // namespace tolv::text
