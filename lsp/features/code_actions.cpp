// textDocument/codeAction: accept or reject the Critic change at the cursor, accept or reject
// every change, tidy the table, renumber the list and clean the metadata block at the cursor,
// organise the link definitions, and extract the link at the cursor to a definition.
// The title of "this change" names the lines it will change, since a change can run far.
// Each action is offered only where it changes something, and carries its edits as a
// WorkspaceEdit of the services' (range, replacement) pairs.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "lsp/features/feature_handlers.h"
#include "lsp/features/link_definition_actions.h"
#include "lsp/features/request_params.h"
#include "text/critic_changes.h"
#include "text/critic_marks.h"
#include "text/editing.h"
#include "text/metadata_block.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;

// The kinds the client may ask for through context.only: an action is offered when one of
// them is its kind or a prefix of it at a dot.
bool wanted(const Json &params, std::string_view kind)
{
    const auto context = params.find("context");
    if (context == params.end() || !context->is_object() || !context->contains("only")) return true;
    const Json &only = (*context)["only"];
    if (!only.is_array())
        throw RequestError(kInvalidParams, "context.only must be an array of kinds");
    for (const Json &asked : only) {
        if (!asked.is_string())
            throw RequestError(kInvalidParams, "context.only must be an array of kinds");
        const std::string &prefix = asked.get_ref<const std::string &>();
        if (kind == prefix ||
            (kind.size() > prefix.size() && kind.substr(0, prefix.size()) == prefix &&
             kind[prefix.size()] == '.'))
            return true;
    }
    return false;
}

// "line 3" or "lines 3-15": the lines the edits change, counted from 1 as editors show them,
// so that the title of an action says how far it reaches before it is taken.
std::string linesChanged(const OpenDocument &document, const text::TextEdits &edits)
{
    const int64_t first = edits.front().range.location;
    const int64_t last = std::max(first, platform::rangeMax(edits.back().range) - 1);
    const size_t from = document.lineOf(first) + 1;
    const size_t to = document.lineOf(last) + 1;
    return from == to ? "line " + std::to_string(from)
                      : "lines " + std::to_string(from) + "-" + std::to_string(to);
}

// The table tidy ends every row in two blanks, which in a table mean nothing: each row's edit
// (one per line) is taken to the line's end and the blanks there dropped.
text::TextEdits tableRowsWithoutTrailingBlanks(const platform::String &text,
                                               const text::TextEdits &edits)
{
    text::TextEdits out;
    for (const text::TextEdit &edit : edits) {
        size_t end = static_cast<size_t>(platform::rangeMax(edit.range));
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
        platform::String row = edit.replacement;
        row.append(text, static_cast<size_t>(platform::rangeMax(edit.range)),
                   end - static_cast<size_t>(platform::rangeMax(edit.range)));
        while (!row.empty() && (row.back() == u' ' || row.back() == u'\t')) row.pop_back();
        const Range range = platform::makeRange(edit.range.location,
                                                static_cast<int64_t>(end) - edit.range.location);
        text::appendEdits(out, text::replacementEdits(text, range, row));
    }
    return out;
}

} // namespace

Json codeActions(OpenDocument &document, const Json &params)
{
    if (!params.is_object() || !params.contains("range"))
        throw RequestError(kInvalidParams, "a code action request needs a range");
    const Range range = document.rangeAt(params["range"]);
    const platform::String &text = document.text();
    Json actions = Json::array();
    auto offer = [&](const std::string &title, const char *kind, const text::TextEdits &edits) {
        if (edits.empty() || !wanted(params, kind)) return;
        actions.push_back(
            {{"title", title}, {"kind", kind}, {"edit", workspaceEdit(document, edits)}});
    };

    if (auto edits = text::editsAcceptingChangeAtLocation(text, range.location);
        edits && !edits->empty())
        offer("Accept this change (" + linesChanged(document, *edits) + ")", "quickfix", *edits);
    if (auto edits = text::editsRejectingChangeAtLocation(text, range.location);
        edits && !edits->empty())
        offer("Reject this change (" + linesChanged(document, *edits) + ")", "quickfix", *edits);
    if (!text::criticScan(text)->changes.empty()) {
        offer("Accept all changes", "source", text::editsAcceptingChanges(text));
        offer("Reject all changes", "source", text::editsRejectingChanges(text));
    }
    offer("Tidy the table", "refactor.rewrite",
          tableRowsWithoutTrailingBlanks(text, text::cleanTableAtRange(text, range)));
    offer("Renumber the list", "refactor.rewrite", text::cleanListAtRange(text, range));
    const size_t metadataEnd = text::metadataBlockEnd(text);
    if (static_cast<size_t>(range.location) <= metadataEnd &&
        !text::metadataPairs(text, metadataEnd).empty())
        offer("Clean the metadata block", "refactor.rewrite",
              text::cleanMetaDataBlock(text, metadataEnd, false));
    const auto &found = document.facts().references;
    const references::DocumentReferences *references = found ? &*found : nullptr;
    offer("Organise the link definitions", "source.organizeLinkDefinitions",
          organiseLinkDefinitions(text, references));
    if (ExtractedLink extracted = extractLinkToDefinition(text, range.location, references);
        !extracted.edits.empty())
        offer("Extract the link to the definition [" + platform::toUTF8(extracted.label) + "]",
              "refactor.extract", extracted.edits);
    return actions;
}

} // namespace tolv::cli::lsp
