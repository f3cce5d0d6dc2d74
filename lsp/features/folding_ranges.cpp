// textDocument/foldingRange: sections (with their sub-sections), lists, block quotes, code
// blocks (fenced and indented), tables and the metadata block, each from the service that finds
// it. A fold runs from the first line of its block to the line of its last visible character;
// blocks of one line do not fold.
#include <algorithm>
#include <set>
#include <utility>

#include "document/outline.h"
#include "document/tolv_string.h"
#include "lsp/features/feature_handlers.h"
#include "text/block_ranges.h"
#include "text/editing_lines.h"
#include "text/fenced_code.h"
#include "text/list_ranges.h"
#include "text/metadata_block.h"
#include "text/table_ranges.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;

// Gathers the blocks of every finder as line pairs, one fold for each pair, and gives them out in
// order of start line. It keeps a reference to the document, which must outlive it.
class Folds {
public:
    explicit Folds(const OpenDocument &document) : document_(document) {}

    // When two blocks cover the same lines, the first one added wins, its kind included;
    // foldingRanges therefore adds the metadata block first, so that its "imports" is not lost to
    // a "region".
    void add(Range range, const char *kind = "region")
    {
        const platform::String &text = document_.text();
        if (range.location < 0 || range.length <= 0) return;
        int64_t last =
            std::min<int64_t>(platform::rangeMax(range), static_cast<int64_t>(text.size())) - 1;
        while (last > range.location && isSpace(text[static_cast<size_t>(last)])) --last;
        const size_t startLine = document_.lineOf(range.location);
        const size_t endLine = document_.lineOf(std::max(last, range.location));
        if (endLine > startLine && seen_.insert({startLine, endLine}).second)
            folds_.push_back({{"startLine", startLine}, {"endLine", endLine}, {"kind", kind}});
    }

    // Moves the folds out, so it is called once, after the last add.
    Json answer()
    {
        // Stable, so that blocks starting on the same line stay in the order they were added.
        std::stable_sort(folds_.begin(), folds_.end(), [](const Json &a, const Json &b) {
            return a["startLine"].get<size_t>() < b["startLine"].get<size_t>();
        });
        Json answer = Json::array();
        for (Json &fold : folds_) answer.push_back(std::move(fold));
        return answer;
    }

private:
    static bool isSpace(char16_t unit)
    {
        return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
    }

    const OpenDocument &document_;
    std::set<std::pair<size_t, size_t>> seen_;
    std::vector<Json> folds_;
};

void addSections(Folds &folds, const HeadingList &list)
{
    for (const auto &record : list) {
        folds.add(outline::rangeForHeaderWithChildren(*record));
        if (record->children) addSections(folds, *record->children);
    }
}

// Runs of indented code lines; fenced blocks come whole from their own finder.
void addIndentedCode(Folds &folds, platform::StringView text)
{
    const std::vector<text::Line> lines = text::allLines(text);
    const std::vector<bool> code = text::codeLines(text, lines);
    const std::vector<Range> fences = text::fencedCodeRanges(text);
    // A run equal to lines.size() means that none is open. The loop goes one step past the last
    // line to close a run that reaches the text's end: with 5 lines and code on 3 and 4, the run
    // opens at 3 and is added at i = 5.
    size_t run = lines.size();
    for (size_t i = 0; i <= lines.size(); ++i) {
        const bool indented = i < lines.size() && code[i] &&
                              !text::fenceContaining(fences, static_cast<int64_t>(lines[i].start));
        if (indented && run == lines.size()) run = i;
        if (!indented && run != lines.size()) {
            folds.add(platform::makeRange(
                static_cast<int64_t>(lines[run].start),
                static_cast<int64_t>(lines[i - 1].contentEnd - lines[run].start)));
            run = lines.size();
        }
    }
}

} // namespace

Json foldingRanges(OpenDocument &document, const Json &)
{
    const platform::String &text = document.text();
    const Range whole = platform::makeRange(0, static_cast<int64_t>(text.size()));
    Folds folds(document);

    const size_t metadataEnd = text::metadataBlockEnd(text);
    if (!text::metadataPairs(text, metadataEnd).empty())
        folds.add(platform::makeRange(0, static_cast<int64_t>(metadataEnd)), "imports");

    TolvString &services = document.services();
    // Brings the table of contents up to date before tocArray is read.
    services.updateToCArray();
    if (const auto outline = services.tocArray()) addSections(folds, *outline);

    for (const Range &list : text::listRangesInText(text)) folds.add(list);
    if (const auto quotes = text::blockquoteRangesInRange(text, whole))
        for (const Range &quote : *quotes) folds.add(quote);
    for (const Range &fence : text::fencedCodeRanges(text)) folds.add(fence);
    addIndentedCode(folds, text);
    for (const text::CaptionedTable &table : text::captionedTablesInRange(text, whole))
        folds.add(table.range);
    return folds.answer();
}

} // namespace tolv::cli::lsp
