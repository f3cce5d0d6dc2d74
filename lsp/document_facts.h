// document_facts.h — what the server reads from a document's text for its answers: the
// references and definitions of the parse tree (document/reference_places.h), the headings
// with their titles, and the captioned tables, in UTF-16 offsets of the whole text.
//
// They are read chunk by chunk (document_chunks.h) and put together, so that after an edit
// only the chunks it changed are parsed again. When a chunk's parse gives up (its deadline or
// memory), the whole text is read at once instead, as before, and `chunkGaveUp` says so: the
// diagnostics then ask the whole conversion whether it gives up too.
#ifndef TOLV_LSP_DOCUMENT_FACTS_H
#define TOLV_LSP_DOCUMENT_FACTS_H

#include <optional>
#include <vector>

#include "document/reference_places.h"
#include "lsp/document_chunks.h"
#include "text/heading_lines.h"
#include "text/table_ranges.h"

namespace tolv::cli::lsp {

struct DocumentFacts {
    std::vector<platform::Range> chunks; // the chunks the text was read in (document_chunks.h)
    // nullopt when the parse of the whole text gave up.
    std::optional<references::DocumentReferences> references;
    std::vector<text::ScannedHeading> headings;  // in text order, sections to the next heading
    std::vector<platform::String> headingTitles; // text::headingTitle of each heading
    std::vector<text::CaptionedTable> tables;    // every table, captioned or not
    bool chunkGaveUp = false;
};

// Reads the facts of successive texts, reusing what earlier texts' chunks gave.
class DocumentFactsReader {
public:
    DocumentFacts read(platform::StringView text);

private:
    struct ChunkFacts;
    std::shared_ptr<ChunkMemo<ChunkFacts>> memo_;
};

} // namespace tolv::cli::lsp

#endif
