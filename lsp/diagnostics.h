// diagnostics.h — what is wrong in an open document, as protocol Diagnostics, each found by
// the service that reads that construct (never a scan of the server's own):
//   - Critic marks whose closer lies nowhere ahead (errors: the mark shows as text), from the
//     text layer's Critic scan;
//   - Critic marks that run across a heading or a blank line (warnings: a stray opener takes
//     in whole paragraphs or sections up to a closer meant for a later change);
//   - references that resolve to nothing (warnings): "[text][label]" and "[label][]" with no
//     link definition, heading or table of that label, "[#key]" with no citation, and "[^label]"
//     with no note when the label is one word (a phrase in "[^...]" is an inline note by
//     design); references and definitions from one parse tree, the definitions where the
//     converter collects them (document/reference_places.h), heading and table targets from
//     their services, matched as the library matches labels;
//   - labels given twice (warnings): two link definitions, headings or tables, or two notes or
//     citations, with the same label; the later one is marked, the first named beside it;
//   - a conversion that gave up (its deadline, or memory) (a warning on the first line), from
//     the status form of the conversion the preview makes.
#ifndef TOLV_CLI_DOC_LSP_DIAGNOSTICS_H
#define TOLV_CLI_DOC_LSP_DIAGNOSTICS_H

#include <vector>

#include "lsp/lsp_protocol.h"
#include "lsp/open_document.h"

namespace tolv::cli::lsp {

// The protocol's DiagnosticSeverity.
enum DiagnosticSeverity : int { kSeverityError = 1, kSeverityWarning = 2 };

// Labels that other files define for this one: the files a merge index takes with it, which
// the merge makes one text.
struct SharedLabels {
    std::vector<platform::String> links; // link definitions, headings, tables
    std::vector<platform::String> notes; // notes, citations, glossary entries
};

// The document's diagnostics: the conversion's, then unclosed marks, marks across blocks,
// unresolved references and duplicate labels, each kind in text order. A reference that one of
// the shared labels reaches is resolved.
Json documentDiagnostics(OpenDocument &document, const SharedLabels *shared = nullptr);

} // namespace tolv::cli::lsp

#endif
