// link_definition_actions.h — the code actions on link definitions, as the text edits they
// make (empty when they change nothing):
//   organiseLinkDefinitions   every link definition the conversion takes (the top level and
//                             heading sections; document/reference_places.h), a destination
//                             or title on the lines after it included, moved to the end of the
//                             document after one blank line, sorted by label without regard to
//                             letter case, an exact duplicate (the same line) given once. Where
//                             definitions stood between blank lines, one of the blank lines goes
//                             too.
//   extractLinkToDefinition   the link or image with a destination of its own around the
//                             location, "[text](url "title")" -> "[text][label]", with
//                             "[label]: url "title"" added at the end of the document. A
//                             definition of the same destination and title already there gives
//                             its label; else the label is the link text's label form ("link"
//                             when it has none), numbered "-2", "-3" ... until nothing else in
//                             the document (definition, heading, table) is called so.
// Line breaks added are the kind the text already uses.
#ifndef TOLV_CLI_DOC_LSP_FEATURES_LINK_DEFINITION_ACTIONS_H
#define TOLV_CLI_DOC_LSP_FEATURES_LINK_DEFINITION_ACTIONS_H

#include <cstdint>

#include "document/reference_places.h"
#include "platform/text.h"
#include "text/text_edits.h"

namespace tolv::cli::lsp {

// `found` is the text's references when the caller has read them already (nullptr: read here).
text::TextEdits organiseLinkDefinitions(platform::StringView text,
                                        const references::DocumentReferences *found = nullptr);

struct ExtractedLink {
    text::TextEdits edits;
    platform::String label;
};
ExtractedLink extractLinkToDefinition(platform::StringView text, int64_t location,
                                      const references::DocumentReferences *found = nullptr);

} // namespace tolv::cli::lsp

#endif
