// reference_labels.h — the labels a bracket can name, for completion, definition and hover:
// what follows each opener ("[^" notes and glossary entries, "[#" citations, "[" headings,
// tables and link definitions), found by the text and document layers' label services.
#ifndef TOLV_CLI_DOC_LSP_FEATURES_REFERENCE_LABELS_H
#define TOLV_CLI_DOC_LSP_FEATURES_REFERENCE_LABELS_H

#include <optional>
#include <vector>

#include "platform/text.h"

namespace tolv::cli::lsp {

enum class Opener { Link, Note, Citation }; // "[", "[^", "[#"

struct ReferenceTarget {
    platform::String label; // as a reference writes it after its opener
    const char *kind; // "heading", "table", "link definition", "note", "glossary entry", "citation"
    platform::Range target; // the definition's line, the heading's line(s) or the table
};

// Every target of the opener's kind, in text order within each kind.
std::vector<ReferenceTarget> referenceTargets(platform::StringView text, Opener opener);

// An opened bracket before a location on its line: the opener and where the label typed so
// far begins. None when the location is not inside an open bracket.
struct OpenBracket {
    Opener opener;
    int64_t labelStart;
};
std::optional<OpenBracket> openBracketBefore(platform::StringView text, platform::Range line,
                                             int64_t location);

} // namespace tolv::cli::lsp

#endif
