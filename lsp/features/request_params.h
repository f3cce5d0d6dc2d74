// request_params.h — what the feature handlers read from params and write into results: the
// position of a request, and text edits as the protocol's TextEdit and WorkspaceEdit.
#ifndef TOLV_CLI_DOC_LSP_FEATURES_REQUEST_PARAMS_H
#define TOLV_CLI_DOC_LSP_FEATURES_REQUEST_PARAMS_H

#include <cstdint>

#include "lsp/lsp_protocol.h"
#include "lsp/open_document.h"
#include "text/text_edits.h"

namespace tolv::cli::lsp {

// The offset of params.position; throws RequestError(kInvalidParams) when it is missing or bad.
int64_t positionParam(const OpenDocument &document, const Json &params);

// The protocol's TextEdit[] for the edits (ranges of the document's current text).
Json textEditsJson(const OpenDocument &document, const text::TextEdits &edits);

// {changes: {uri: TextEdit[]}}.
Json workspaceEdit(const OpenDocument &document, const text::TextEdits &edits);

} // namespace tolv::cli::lsp

#endif
