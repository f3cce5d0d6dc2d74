// textDocument/formatting: the tidies that keep what a document says: every table aligned and
// the metadata block cleaned. List renumbering is left to its code action: it gives every item
// of a depth the first item's kind of marker, so a bullet among numbered items (or a list line
// inside an item's code) would be rewritten, which a whole-document format must never do
// unasked.
#include "cli/doc/lsp/features/feature_handlers.h"
#include "cli/doc/lsp/features/request_params.h"
#include "text/editing.h"
#include "text/metadata_block.h"

namespace tolv::cli::lsp {

Json formatting(OpenDocument& document, const Json&) {
    const platform::String& text = document.text();
    text::TextEdits edits;
    const size_t metadataEnd = text::metadataBlockEnd(text);
    if (!text::metadataPairs(text, metadataEnd).empty()) edits = text::cleanMetaDataBlock(text, metadataEnd, false);
    // The table tidy's edits come after the metadata block's, and none may overlap one of them.
    for (text::TextEdit& edit : text::cleanTables(text)) {
        if (!edits.empty() && edit.range.location < platform::rangeMax(edits.back().range)) continue;
        edits.push_back(std::move(edit));
    }
    return textEditsJson(document, edits);
}

}  // namespace tolv::cli::lsp
