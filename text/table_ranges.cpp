/*
 * Finds pipe tables in two steps: it gathers a run of neighbouring lines that hold a "|" or are
 * blank, then accepts the run when isTable finds a separator line with a row directly above and
 * below it. tableRangesInRange scans forward and cuts runs at the range's end, while tableForRange
 * grows the run around a position to its full extent and adds caption lines.
 * captionedTablesInRange feeds the results of the first into the second. Fence ranges are offsets
 * into the whole text, so they must be computed from the same text as the one searched.
 */
#include "text/table_ranges.h"

#include "text/fenced_code.h"
#include "text/range_trimming.h"
#include "text/text_lines.h"

namespace tolv::text {

using platform::makeRange;

namespace {

bool holdsPipe(StringView content)
{
    return content.find(u'|') != StringView::npos;
}

// At least one "-" or "=" is required: "|:--|==:|" passes, "| : |" does not, and "| a-b |" fails
// at the letter.
bool isSeparatorContent(StringView content)
{
    if (!holdsPipe(content)) return false;
    bool dash = false;
    for (const char16_t unit : content) {
        switch (unit) {
        case u'-':
        case u'=':
            dash = true;
            break;
        case u'|':
        case u':':
        case u'+':
        case u' ':
        case u'\t':
        case u'\r':
            break;
        default:
            return false;
        }
    }
    return dash;
}

// Half-open offsets. tableForRange trims line ends off the run, while tableRangesInRange answers
// it as it is.
struct TableRun {
    size_t start; // first line
    size_t end;   // after the last line of the run (blank lines included)
};

// A line that continues a run: it holds a "|", or it is blank and ends with a line feed.
bool continuesRun(StringView text, const Line &line)
{
    const StringView content = lineContent(text, line);
    return holdsPipe(content) || (isBlankContent(content) && line.terminated());
}

// The run that begins at the pipe line `first`, cut at `limit`; nullopt when it has no second
// line.
std::optional<TableRun> runFrom(StringView text, const Line &first, size_t limit)
{
    // Without a line end inside the limit there can be no second line.
    if (!first.terminated() || first.end > limit) return std::nullopt;
    size_t end = first.end;
    while (end < limit) {
        const Line line = lineFrom(text, end);
        // A line that crosses the limit is left out whole, so a run ends on a line boundary.
        if (line.end > limit) break;
        if (!continuesRun(text, line)) break;
        end = line.end;
        if (!line.terminated()) break;
    }
    // A blank second line is enough for a run; isTable decides whether it is a table.
    if (end == first.end) return std::nullopt;
    return TableRun{first.start, end};
}

bool isTable(StringView text, const TableRun &run, const std::vector<Range> &fences)
{
    const Line first = lineFrom(text, run.start);
    // Only the first line's indentation counts; if it is code, the whole run is refused.
    if (isIndentedContent(lineContent(text, first))) return false;
    if (fenceContaining(fences, static_cast<int64_t>(run.start))) return false;
    // A separator with a row directly above and below it.
    bool rowAbove = false;
    bool separatorAbove = false;
    // The two flags describe the previous line only. For "a|b", "-|-", "1|2" the first line sets
    // rowAbove, the second separatorAbove, and the third returns true. A blank line clears both
    // flags, and a second separator in a row clears separatorAbove.
    for (size_t at = run.start; at < run.end;) {
        const Line line = lineFrom(text, at);
        const StringView content = lineContent(text, line);
        const bool blank = isBlankContent(content);
        const bool separator = !blank && isSeparatorContent(content);
        if (separatorAbove && !blank && !separator) return true;
        separatorAbove = separator && rowAbove;
        rowAbove = !blank && !separator;
        // Guards against a line that does not advance, which would loop forever.
        if (line.end <= at) break;
        at = line.end;
    }
    return false;
}

// The run holding the line at `position`, if that line belongs to one.
std::optional<TableRun> runAround(StringView text, size_t position)
{
    const Line here = lineAt(text, position);
    if (!continuesRun(text, here)) return std::nullopt;
    Line top = here;
    // Blank lines do not stop the climb, so pipe rows parted only by blank lines share one run.
    while (top.start > 0) {
        const Line above = lineBefore(text, top);
        if (!continuesRun(text, above)) break;
        top = above;
    }
    // Blank lines at the top belong to no run.
    Line first = top;
    while (first.start < here.start && !holdsPipe(lineContent(text, first))) {
        first = lineFrom(text, first.end);
    }
    // Only blank lines up to and including this one: there is no row to start a run.
    if (!holdsPipe(lineContent(text, first))) return std::nullopt;
    const auto run = runFrom(text, first, text.size());
    if (!run || here.start >= run->end) return std::nullopt;
    return run;
}

// The first table whose run begins in [from, limit).
std::optional<TableRun> tableStartingIn(StringView text, size_t from, size_t limit,
                                        const std::vector<Range> &fences)
{
    for (size_t at = from; at < limit && at < text.size();) {
        const Line line = lineFrom(text, at);
        if (holdsPipe(lineContent(text, line))) {
            // Only the first line has to begin before `limit`; the run itself may reach to the end
            // of the text.
            const auto run = runFrom(text, line, text.size());
            if (run) {
                if (isTable(text, *run, fences)) return run;
                // A refused run is skipped whole. Resuming at its second line could accept the
                // rest of an indented run as a table of its own.
                at = run->end;
                continue;
            }
        }
        if (line.end <= at) break;
        at = line.end;
    }
    return std::nullopt;
}

// Both captions can be present at once; their ranges leave out the line end.
struct TableWithCaptions {
    Range range; // captions included, line ends trimmed
    std::optional<Range> captionAbove;
    std::optional<Range> captionBelow;
};

std::optional<TableWithCaptions> tableForRange(StringView text, Range range,
                                               const std::vector<Range> &fences)
{
    const int64_t length = textLength(text);
    if (range.location == NotFound || range.location < 0 || range.length < 0) return std::nullopt;
    // An empty range becomes one character, the one before it at the text's end: in a text of
    // length 10, (4,0) becomes (4,1) and (10,0) becomes (9,1), while (11,0) becomes (10,1) and is
    // refused below.
    if (range.length == 0) {
        if (range.location >= length) {
            if (range.location > 0) range = makeRange(range.location - 1, 1);
        } else {
            range.length = 1;
        }
    }
    if (!rangeFits(range, length)) return std::nullopt;
    const auto start = static_cast<size_t>(range.location);
    const auto end = static_cast<size_t>(rangeMax(range));
    std::optional<TableRun> run = runAround(text, start);
    if (run && !isTable(text, *run, fences)) {
        // The refused run is passed over, and the search goes on for a table that begins later in
        // the range.
        const size_t after = run->end;
        run = tableStartingIn(text, after, end, fences);
    } else if (!run) {
        run = tableStartingIn(text, lineAt(text, start).end, end, fences);
    }
    if (!run || run->start >= end) return std::nullopt;
    // A range that reaches a second table touches no one table.
    if (run->end < end && tableStartingIn(text, run->end, end, fences)) return std::nullopt;

    TableWithCaptions table;
    // Dropping the line ends at the run's tail lets the line after the last one kept be tested as
    // a caption. The start does not move, since a run begins at a pipe line.
    Range trimmed =
        trimNewlinesFromRange(text, makeRange(static_cast<int64_t>(run->start),
                                              static_cast<int64_t>(run->end - run->start)));
    int64_t first = trimmed.location;
    int64_t last = rangeMax(trimmed);
    if (first > 0) {
        // The unit before the table is the end of the previous line, so this finds the line
        // directly above; a blank line in between hides a caption.
        const Line above = lineAt(text, static_cast<size_t>(first - 1));
        if (isCaptionLine(text.substr(above.start, above.end - above.start))) {
            table.captionAbove = makeRange(static_cast<int64_t>(above.start),
                                           static_cast<int64_t>(above.contentEnd - above.start));
            first = static_cast<int64_t>(above.start);
        }
    }
    // last - 1 lies inside the last line kept, not on its terminator.
    const Line lastRow = lineAt(text, static_cast<size_t>(std::max<int64_t>(last - 1, first)));
    if (lastRow.terminated() && lastRow.end < text.size()) {
        const Line below = lineFrom(text, lastRow.end);
        if (isCaptionLine(text.substr(below.start, below.end - below.start))) {
            table.captionBelow = makeRange(static_cast<int64_t>(below.start),
                                           static_cast<int64_t>(below.contentEnd - below.start));
            last = static_cast<int64_t>(below.contentEnd);
        }
    }
    table.range = makeRange(first, last - first);
    return table;
}

// The caption above wins when there are two. A "[]" line gives an empty caption, which is not the
// same as none.
std::optional<String> captionOf(StringView text, const TableWithCaptions &table)
{
    const std::optional<Range> line = table.captionAbove ? table.captionAbove : table.captionBelow;
    if (!line) return std::nullopt;
    const Range trimmed = trimSpaceFromRange(text, *line);
    StringView caption =
        text.substr(static_cast<size_t>(trimmed.location), static_cast<size_t>(trimmed.length));
    while (!caption.empty() && (caption.front() == u'[' || caption.front() == u']')) {
        caption.remove_prefix(1);
    }
    while (!caption.empty() && (caption.back() == u'[' || caption.back() == u']')) {
        caption.remove_suffix(1);
    }
    // With two bracketed parts the second one is taken: "[Sales][id]" is stripped to "Sales][id",
    // the "[" is at 6, and "id" remains.
    const size_t bracket = caption.find(u'[');
    if (bracket != StringView::npos) caption.remove_prefix(bracket + 1);
    return String(caption);
}

} // namespace

// The "[" must be the very first character, but text may follow the "]".
bool isCaptionLine(StringView line)
{
    return !line.empty() && line[0] == u'[' && line.find(u']', 1) != StringView::npos;
}

std::optional<std::vector<Range>> tableRangesInRange(StringView text, Range range)
{
    // nullopt means a range that does not fit; a range without tables gives an empty list.
    if (!rangeFits(range, textLength(text))) return std::nullopt;
    const std::vector<Range> fences = fencedCodeRanges(text);
    std::vector<Range> tables;
    const auto limit = static_cast<size_t>(rangeMax(range));
    for (size_t at = static_cast<size_t>(range.location); at < limit;) {
        Line line = lineFrom(text, at);
        // A "|" beyond the range's end does not count.
        if (holdsPipe(text.substr(line.start, std::min(line.contentEnd, limit) - line.start))) {
            // Cut at the range's end, so a table whose separator or following row lies outside is
            // not found.
            const auto run = runFrom(text, line, limit);
            if (run) {
                if (isTable(text, *run, fences)) {
                    tables.push_back(makeRange(static_cast<int64_t>(run->start),
                                               static_cast<int64_t>(run->end - run->start)));
                }
                at = run->end;
                continue;
            }
        }
        if (line.end <= at) break;
        at = line.end;
    }
    return tables;
}

Range tableRangeForRange(StringView text, Range range)
{
    return tableRangeForRangeWithFences(text, range, fencedCodeRanges(text));
}

// Lets a caller with many ranges compute the fences once.
Range tableRangeForRangeWithFences(StringView text, Range range, const std::vector<Range> &fences)
{
    const auto table = tableForRange(text, range, fences);
    return table ? table->range : noRange();
}

std::optional<String> captionForTableAtRange(StringView text, Range range)
{
    const auto table = tableForRange(text, range, fencedCodeRanges(text));
    if (!table) return std::nullopt;
    return captionOf(text, *table);
}

std::vector<CaptionedTable> captionedTablesInRange(StringView text, Range range)
{
    std::vector<CaptionedTable> captioned;
    const auto tables = tableRangesInRange(text, range);
    if (!tables) return captioned;
    const std::vector<Range> fences = fencedCodeRanges(text);
    for (const Range &run : *tables) {
        // The run is looked up again without the cut, so the table and its captions may extend
        // past `range`.
        const auto table = tableForRange(text, run, fences);
        if (table) captioned.push_back({table->range, captionOf(text, *table)});
    }
    return captioned;
}

std::vector<String> tableCaptionsInRange(StringView text, Range range)
{
    std::vector<String> captions;
    for (CaptionedTable &table : captionedTablesInRange(text, range)) {
        // Tables without a caption are left out, so positions here need not match those of the
        // tables.
        if (table.caption) captions.push_back(std::move(*table.caption));
    }
    return captions;
}

} // namespace tolv::text
