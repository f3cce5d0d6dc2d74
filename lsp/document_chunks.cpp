/*
 * Cuts a text at block starts and turns a cut range into the string it is parsed as.
 * documentChunks walks the blocks in text order and compares each with the one just before it,
 * while the helpers look only at the lines on either side of that border. chunkPiece takes one of
 * the resulting ranges, so it must be given the same text the ranges were cut from.
 */
#include "lsp/document_chunks.h"

#include "text/block_ranges.h"

namespace tolv::cli::lsp {

namespace {

using platform::StringView;

bool startsIndented(StringView text, int64_t location)
{
    const auto at = static_cast<size_t>(location);
    return at < text.size() && (text[at] == u' ' || text[at] == u'\t');
}

StringView lineAt(StringView text, size_t start)
{
    const size_t end = text.find_first_of(u"\r\n", start);
    return text.substr(start, end == StringView::npos ? StringView::npos : end - start);
}

// The last line of the block that ends at `end` (line break excluded).
StringView lastLineBefore(StringView text, size_t end)
{
    while (end > 0 && (text[end - 1] == u'\n' || text[end - 1] == u'\r')) --end;
    // With end at 0 no line stands before, and end - 1 would wrap round.
    const size_t before = end == 0 ? StringView::npos : text.find_last_of(u"\r\n", end - 1);
    const size_t start = before == StringView::npos ? 0 : before + 1;
    return text.substr(start, end - start);
}

// A table may have several bodies, separated by blank lines: a block of table rows after a
// block that ends in one continues its table.
bool continuesTable(StringView text, platform::Range previous, platform::Range block)
{
    const StringView first = lineAt(text, static_cast<size_t>(block.location));
    if (first.find(u'|') == StringView::npos) return false;
    // A leading pipe is enough by itself; a row such as "a | b" counts only if the line before the
    // gap has a pipe too.
    return first.front() == u'|' ||
           lastLineBefore(text, static_cast<size_t>(platform::rangeMax(previous))).find(u'|') !=
               StringView::npos;
}

} // namespace

std::vector<platform::Range> documentChunks(platform::StringView text)
{
    std::vector<int64_t> starts{0};
    platform::Range previous = platform::makeRange(0, 0);
    for (const platform::Range &block : text::blockRangesForText(text)) {
        const bool joins = block.location <= starts.back() ||
                           startsIndented(text, block.location) ||
                           continuesTable(text, previous, block);
        // Set for joined blocks too, so that a third table body is compared with the second, not
        // with the chunk's first block.
        previous = block;
        if (!joins) starts.push_back(block.location);
    }
    std::vector<platform::Range> chunks;
    chunks.reserve(starts.size());
    const auto size = static_cast<int64_t>(text.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        const int64_t end = i + 1 < starts.size() ? starts[i + 1] : size;
        // An empty text still gives one chunk, (0, 0).
        if (end > starts[i] || chunks.empty())
            chunks.push_back(platform::makeRange(starts[i], end - starts[i]));
    }
    return chunks;
}

ChunkPiece chunkPiece(platform::StringView text, platform::Range chunk)
{
    ChunkPiece piece{chunk.location > 0 ? platform::String(u"\n") : platform::String(),
                     chunk.location > 0 ? 1 : 0};
    piece.text.append(
        text.substr(static_cast<size_t>(chunk.location), static_cast<size_t>(chunk.length)));
    return piece;
}

} // namespace tolv::cli::lsp
