// editing_tables.cpp — tidying and aligning tables, and tables made of tab-separated lines.
#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>

#include "platform/text.h"
#include "text/editing.h"
#include "text/editing_lines.h"
#include "text/fenced_code.h"
#include "text/table_ranges.h"

namespace tolv::text {

namespace {

// The cell-ending pipes of a row: not escaped, and not inside a code span (a run of backticks
// up to the next run of as many on the line).
std::vector<size_t> cellPipes(StringView row)
{
    std::vector<size_t> pipes;
    for (size_t at = 0; at < row.size();) {
        const char16_t unit = row[at];
        if (unit == u'\\') {
            // Both units are skipped, so an escaped pipe is never looked at. A backslash at the
            // very end takes `at` past the row, which simply ends the loop.
            at += 2;
        } else if (unit == u'`') {
            size_t run = at;
            while (run < row.size() && row[run] == u'`') ++run;
            const size_t ticks = run - at;
            size_t close = run;
            bool closed = false;
            while (close < row.size()) {
                if (row[close] != u'`') {
                    ++close;
                    continue;
                }
                size_t end = close;
                while (end < row.size() && row[end] == u'`') ++end;
                // Only a run of the same length closes the span. Any other run is stepped over
                // whole, so the pipe in "`` a ` | b ``" stays inside the span.
                if (end - close == ticks) {
                    closed = true;
                    close = end;
                    break;
                }
                close = end;
            }
            // A run that is never closed is plain text: reading goes on right after it, so "a `b |
            // c" still has a cell-ending pipe at 5.
            at = closed ? close : run;
        } else {
            if (unit == u'|') pipes.push_back(at);
            ++at;
        }
    }
    return pipes;
}

// One table line, taken apart by readRow and put back by writeRow. The two pipe flags let a row
// without outer pipes be written back without them.
struct Row {
    bool leadingPipe = false;
    bool trailingPipe = false;
    bool separator = false;    // a line of dashed cells
    bool spans = false;        // holds "||": its cells are not padded, which would end the span
    std::vector<String> cells; // trimmed
};

StringView trimmed(StringView text)
{
    size_t start = 0;
    size_t end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t')) ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    return text.substr(start, end - start);
}

// At least one dash or equals sign is required, so an empty cell or a lone ":" does not count.
// paddedSeparator relies on this to find a dash it can repeat.
bool isSeparatorCell(StringView cell)
{
    bool dash = false;
    for (const char16_t unit : cell) {
        if (unit == u'-' || unit == u'=') {
            dash = true;
        } else if (unit != u':' && unit != u'+' && unit != u' ') {
            return false;
        }
    }
    return dash;
}

Row readRow(StringView content)
{
    Row row;
    const std::vector<size_t> pipes = cellPipes(content);
    size_t start = 0;
    std::vector<StringView> pieces;
    for (const size_t pipe : pipes) {
        pieces.push_back(content.substr(start, pipe - start));
        start = pipe + 1;
    }
    pieces.push_back(content.substr(start));
    // There is one more piece than there are pipes, and a blank first or last piece means an outer
    // pipe, not a cell. "| a | b |" splits into "", " a ", " b ", "", so `first` is 1, `last` is 3
    // and the cells are "a" and "b".
    row.leadingPipe = !pipes.empty() && trimmed(pieces.front()).empty();
    row.trailingPipe = pieces.size() > 1 && trimmed(pieces.back()).empty();
    const size_t first = row.leadingPipe ? 1 : 0;
    const size_t last = pieces.size() - (row.trailingPipe ? 1 : 0);
    row.separator = last > first;
    for (size_t i = first; i < last; ++i) {
        // The piece is tested before trimming: "| a || b |" has nothing between two pipes and
        // spans, while the blank in "| a | | b |" is an ordinary empty cell.
        if (pieces[i].empty() && i > first) row.spans = true;
        row.cells.emplace_back(trimmed(pieces[i]));
        if (!isSeparatorCell(row.cells.back())) row.separator = false;
    }
    // A span's extra pipes stand at the end too ("| a ||").
    if (row.trailingPipe && pieces.size() > 2 && pieces[pieces.size() - 2].empty())
        row.spans = true;
    return row;
}

// A separator cell made `width` columns wide by more of its dashes before closing colons.
String paddedSeparator(const String &cell, int64_t width)
{
    String out = cell;
    const int64_t missing = width - displayWidth(cell);
    if (missing <= 0) return out;
    // The search finds a dash because writeRow passes only cells that isSeparatorCell accepted.
    // Inserting at the last dash keeps a closing colon last: ":--:" at width 6 lacks 2 and becomes
    // ":----:".
    size_t at = out.find_last_of(u"-=");
    const char16_t dash = out[at];
    out.insert(at, static_cast<size_t>(missing), dash);
    return out;
}

// How a column's cells stand in their width, from its separator cell ("---:", ":---:").
enum class Alignment { Left, Right, Centre };

Alignment alignmentOf(StringView separatorCell)
{
    const bool right = !separatorCell.empty() && separatorCell.back() == u':';
    const bool left = !separatorCell.empty() && separatorCell.front() == u':';
    return right ? (left ? Alignment::Centre : Alignment::Right) : Alignment::Left;
}

// `widths` needs an entry for each cell of a padded row, while `alignments` may be shorter, its
// missing columns counting as left-aligned.
String writeRow(const Row &row, const std::vector<int64_t> &widths,
                const std::vector<Alignment> &alignments)
{
    String out;
    if (row.leadingPipe) out += u'|';
    for (size_t i = 0; i < row.cells.size(); ++i) {
        const String &cell = row.cells[i];
        const bool last = i + 1 == row.cells.size();
        // An empty cell in a span row gets no space here nor before its closing pipe, so "||" is
        // written back unbroken.
        if ((i > 0 || row.leadingPipe) && !(row.spans && cell.empty())) out += u' ';
        if (row.spans) {
            out += cell;
        } else if (row.separator) {
            out += paddedSeparator(cell, widths[i]);
        } else {
            // A right-aligned cell is padded before its text, a centred one on both sides; the
            // last cell of a row without a closing pipe gets no padding after its text.
            const int64_t missing = std::max<int64_t>(0, widths[i] - displayWidth(cell));
            const Alignment alignment = i < alignments.size() ? alignments[i] : Alignment::Left;
            // An odd remainder goes after a centred text: "ab" in a width of 5 lacks 3 and gets 1
            // space before and 2 after.
            const int64_t before = alignment == Alignment::Right    ? missing
                                   : alignment == Alignment::Centre ? missing / 2
                                                                    : 0;
            out.append(static_cast<size_t>(before), u' ');
            out += cell;
            if (!last || row.trailingPipe) out.append(static_cast<size_t>(missing - before), u' ');
        }
        if (!last || row.trailingPipe) {
            if (!cell.empty() || !row.spans) out += u' ';
            out += u'|';
        }
    }
    while (!out.empty() && out.back() == u' ') out.pop_back();
    // Spaces left by empty cells or padding were dropped just above, so a row ends in exactly two.
    return out + u"  ";
}

} // namespace

// Counts columns by grapheme cluster, not by UTF-16 unit: a letter with a combining accent is 1, a
// wide East Asian character or an emoji is 2. Only the cluster's first code point is looked up, so
// an emoji joined from several still counts 2.
int64_t displayWidth(StringView text)
{
    if (text.empty()) return 0;
    UErrorCode status = U_ZERO_ERROR;
    // The iterator carries the text it is reading, so each thread keeps its own and makes it just
    // once. If it can't be made, the width falls back to the number of UTF-16 units.
    thread_local std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (!clusters) return static_cast<int64_t>(text.size());
    // The iterator reads this string in place, so it must live until the loop below is done.
    const icu::UnicodeString subject = platform::toUnicodeString(text);
    clusters->setText(subject);
    int64_t width = 0;
    for (int32_t start = clusters->first(), end = clusters->next(); end != icu::BreakIterator::DONE;
         start = end, end = clusters->next()) {
        const UChar32 c = subject.char32At(start);
        const int32_t eastAsian = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
        // U+FE0F asks for the emoji form of a character that is otherwise shown as text: U+2764
        // alone is 1 column wide, U+2764 U+FE0F is 2.
        const bool emoji =
            u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION) ||
            subject.tempSubStringBetween(start, end).indexOf(static_cast<UChar>(0xFE0F)) >= 0;
        width += eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH || emoji ? 2 : 1;
    }
    return width;
}

namespace {

// The tidy of the table at the range; the fenced blocks are read once by the caller.
TextEdits cleanTableWithFences(StringView text, Range range, const std::vector<Range> &fences)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    const Range table = tableRangeForRangeWithFences(text, snapped, fences);
    if (table.location == NotFound || !rangeFits(table, textLength(text))) return {};
    const std::vector<Line> lines = linesTouched(text, table);
    // Runs parallel to `lines`: blank lines, captions and lines without a cell pipe hold an empty
    // entry, so the writing loop below can use one index for both.
    std::vector<std::optional<Row>> rows;
    std::vector<int64_t> widths;
    for (const Line &line : lines) {
        const StringView content = lineContent(text, line);
        if (isBlankContent(content) || isCaptionLine(content) || cellPipes(content).empty()) {
            rows.emplace_back();
            continue;
        }
        Row row = readRow(content);
        // A cell that spans columns would stretch a single column to its whole width, so such rows
        // are left out of the measuring.
        if (!row.spans) {
            if (widths.size() < row.cells.size()) widths.resize(row.cells.size(), 0);
            for (size_t i = 0; i < row.cells.size(); ++i) {
                // Separator cells are measured too, so "---" keeps its column at least 3 wide and
                // separators are never shortened.
                const int64_t width = displayWidth(row.cells[i]);
                widths[i] = std::max(widths[i], width);
            }
        }
        rows.push_back(std::move(row));
    }
    std::vector<Alignment> alignments;
    // The first separator row alone sets the alignments; later ones are padded but not asked.
    for (const std::optional<Row> &row : rows) {
        if (!row || !row->separator) continue;
        for (const String &cell : row->cells) alignments.push_back(alignmentOf(cell));
        break;
    }
    TextEdits edits;
    for (size_t i = 0; i < lines.size(); ++i) {
        const StringView content = lineContent(text, lines[i]);
        String written;
        if (rows[i]) {
            std::vector<int64_t> rowWidths = widths;
            // A span row was not measured and may have more cells than there are widths; the added
            // zeros give each of its cells an entry.
            rowWidths.resize(std::max(rowWidths.size(), rows[i]->cells.size()), 0);
            written = writeRow(*rows[i], rowWidths, alignments);
        } else if (isBlankContent(content)) {
            written.clear();
        } else {
            // Captions and lines without pipes are written back as they stand, while the blank
            // lines above lose their spaces.
            written = String(content);
        }
        appendEdits(edits, replacementEdits(text, lineRange(lines[i]), written));
    }
    return edits;
}

} // namespace

TextEdits cleanTableAtRange(StringView text, Range range)
{
    return cleanTableWithFences(text, range, fencedCodeRanges(text));
}

TextEdits cleanTables(StringView text)
{
    const auto tables = tableRangesInRange(text, platform::wholeRange(text));
    if (!tables) return {};
    const std::vector<Range> fences = fencedCodeRanges(text);
    TextEdits edits;
    // The end of the last edit kept. An edit that starts before it is dropped, so if two of the
    // listed ranges lead to the same table, its lines are not rewritten twice.
    int64_t done = 0;
    for (const Range &table : *tables) {
        for (TextEdit &edit :
             cleanTableWithFences(text, platform::makeRange(table.location, 0), fences)) {
            if (edit.range.location < done) continue;
            done = rangeMax(edit.range);
            edits.push_back(std::move(edit));
        }
    }
    return edits;
}

// Each tab becomes a tab and a new pipe, each line feed closes one row and opens the next: "a\tb"
// becomes "| a\t| b\t|  ". The tabs stay in the cells until a later tidy trims them.
TextEdits makeTableRowsFromRange(StringView text, Range range)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    const StringView source =
        text.substr(static_cast<size_t>(snapped.location), static_cast<size_t>(snapped.length));
    String rows = u"| ";
    for (const char16_t unit : source) {
        if (unit == u'\t') {
            rows += u"\t| ";
        } else if (unit == u'\n') {
            rows += u"\t|  \n| ";
        } else {
            rows += unit;
        }
    }
    // No row start dangling after a final line feed, and a last line without one is closed
    // like the others.
    if (rows.size() >= 3 && rows.compare(rows.size() - 3, 3, u"\n| ") == 0) {
        rows.resize(rows.size() - 2);
    } else if (!source.empty()) {
        rows += u"\t|  ";
    }
    return replacementEdits(text, snapped, rows);
}
TextEdits makeTableRows(StringView text)
{
    return makeTableRowsFromRange(text, platform::wholeRange(text));
}

// The table is built in a string of its own and put into the text by one replacement, so the
// offsets used in between belong to that string. "a\tb\n1\t2" gets a header of a and b, the
// separator "| --- | --- |" and a row of 1 and 2, each column 3 wide.
TextEdits makeTableFromRange(StringView text, Range range)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    const StringView source =
        text.substr(static_cast<size_t>(snapped.location), static_cast<size_t>(snapped.length));
    String table = *applyEdits(source, makeTableRows(source));
    const size_t feed = table.find(u'\n');
    const Row header = readRow(StringView(table).substr(0, feed));
    String separator = u"|";
    // An empty source gives the header "| ", which reads as no cells; the floor of one still gives
    // the separator a column.
    for (size_t i = 0; i < std::max<size_t>(header.cells.size(), 1); ++i) separator += u" --- |";
    separator += u"  ";
    if (feed == String::npos) {
        table += u'\n' + separator;
    } else {
        // Inserted in front of the header's line feed: the new feed ends the header, and the old
        // one now ends the separator.
        table.insert(feed, u'\n' + separator);
    }
    // Run only once the separator is in place, since its dashes count towards the widths.
    table = *applyEdits(table, cleanTables(table));
    return replacementEdits(text, snapped, table);
}
TextEdits makeTable(StringView text)
{
    return makeTableFromRange(text, platform::wholeRange(text));
}

} // namespace tolv::text
