/*
 * Builds the facts of a whole text from facts kept per chunk. The reader cuts the text, has the
 * memo parse the chunks it does not know, then moves each chunk's facts by the chunk's place in
 * the text and joins them in order. Kept facts count from the start of their chunk, which is why
 * they stay usable when an edit earlier in the text moves the chunk. If one chunk's parse of
 * references gives up, the references come from a parse of the whole text, while headings and
 * tables still come from the chunks.
 */
#include "lsp/document_facts.h"

#include <utility>

namespace tolv::cli::lsp {

using platform::Range;
using platform::String;
using platform::StringView;

// One chunk's facts, in offsets of its piece's own text (the lead excluded).
struct DocumentFactsReader::ChunkFacts {
    // Empty when the chunk's parse gave up, which is not the same as a chunk without references.
    std::optional<references::DocumentReferences> references;
    std::vector<text::ScannedHeading> headings;
    std::vector<String> headingTitles;
    std::vector<text::CaptionedTable> tables;
};

namespace {

Range shifted(Range range, int64_t by)
{
    return platform::makeRange(range.location + by, range.length);
}

template <typename Place>
void appendShifted(std::vector<Place> &to, const std::vector<Place> &from, int64_t by)
{
    // Each place is copied before it is moved: the source belongs to the memo and must keep its
    // chunk offsets for the next reading.
    for (Place place : from) {
        place.range = shifted(place.range, by);
        to.push_back(std::move(place));
    }
}

void shiftPlaces(references::DocumentReferences &found, int64_t by)
{
    for (auto &place : found.references) place.range = shifted(place.range, by);
    for (auto &place : found.definitions) place.range = shifted(place.range, by);
    for (auto &range : found.inlineLinks) range = shifted(range, by);
    for (auto &place : found.bareLinks) place.range = shifted(place.range, by);
}

void readHeadingsAndTables(StringView text, int64_t lead,
                           std::vector<text::ScannedHeading> &headings, std::vector<String> &titles,
                           std::vector<text::CaptionedTable> &tables)
{
    // Titles are read before the offsets change, since headingTitle looks the heading up in the
    // text with the lead. Titles and headings grow together and share an index.
    for (text::ScannedHeading heading : text::scanHeadings(text)) {
        if (heading.location < lead) continue;
        titles.push_back(text::headingTitle(text, heading));
        heading.location -= lead;
        heading.sectionEnd -= lead;
        headings.push_back(heading);
    }
    for (text::CaptionedTable table : text::captionedTablesInRange(
             text, platform::makeRange(0, static_cast<int64_t>(text.size())))) {
        table.range = shifted(table.range, -lead);
        tables.push_back(std::move(table));
    }
}

} // namespace

DocumentFacts DocumentFactsReader::read(StringView text)
{
    if (!memo_) memo_ = std::make_shared<ChunkMemo<ChunkFacts>>();
    const std::vector<Range> chunks = documentChunks(text);
    const auto found = memo_->facts(text, chunks, [](const ChunkPiece &piece) {
        ChunkFacts facts;
        facts.references = references::documentReferences(piece.text);
        if (facts.references) shiftPlaces(*facts.references, -piece.lead);
        readHeadingsAndTables(piece.text, piece.lead, facts.headings, facts.headingTitles,
                              facts.tables);
        return facts;
    });

    DocumentFacts facts;
    facts.chunks = chunks;
    facts.references.emplace();
    for (size_t i = 0; i < chunks.size(); ++i) {
        // The memo returns one entry per chunk in the same order, so i serves both.
        const ChunkFacts &chunk = *found[i];
        const int64_t at = chunks[i].location;
        if (!chunk.references) facts.chunkGaveUp = true;
        if (!facts.chunkGaveUp) {
            auto &whole = *facts.references;
            appendShifted(whole.references, chunk.references->references, at);
            appendShifted(whole.definitions, chunk.references->definitions, at);
            for (const Range &range : chunk.references->inlineLinks)
                whole.inlineLinks.push_back(shifted(range, at));
            appendShifted(whole.bareLinks, chunk.references->bareLinks, at);
        }
        for (size_t h = 0; h < chunk.headings.size(); ++h) {
            text::ScannedHeading heading = chunk.headings[h];
            // A heading at 1 in a piece with lead 1 is kept as 0 and lands at 40 in a chunk that
            // starts at 40. Its sectionEnd is still the chunk's own here and is replaced after the
            // loop.
            heading.location += at;
            facts.headings.push_back(heading);
            facts.headingTitles.push_back(chunk.headingTitles[h]);
        }
        appendShifted(facts.tables, chunk.tables, at);
    }
    // A section runs to the next heading, whichever chunk holds it.
    for (size_t h = 0; h < facts.headings.size(); ++h)
        facts.headings[h].sectionEnd = h + 1 < facts.headings.size()
                                           ? facts.headings[h + 1].location
                                           : static_cast<int64_t>(text.size());
    // Replaces whatever was joined before the chunk that gave up, and may itself be empty.
    if (facts.chunkGaveUp) facts.references = references::documentReferences(text);
    return facts;
}

} // namespace tolv::cli::lsp
