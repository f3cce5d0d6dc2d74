// feature_handlers.h — the handlers of the feature table (feature_table.cpp), one per request,
// each answering the protocol's result for one open document from the document services.
// Declared here so that the tests call them directly.
#ifndef TOLV_CLI_DOC_LSP_FEATURES_FEATURE_HANDLERS_H
#define TOLV_CLI_DOC_LSP_FEATURES_FEATURE_HANDLERS_H

#include <functional>
#include <string>

#include "lsp/lsp_protocol.h"
#include "lsp/open_document.h"

namespace tolv::cli::lsp {

Json documentSymbols(OpenDocument &document, const Json &params);
Json foldingRanges(OpenDocument &document, const Json &params);
Json completion(OpenDocument &document, const Json &params);
Json definition(OpenDocument &document, const Json &params);
Json hover(OpenDocument &document, const Json &params);
Json codeActions(OpenDocument &document, const Json &params);
Json formatting(OpenDocument &document, const Json &params);
Json semanticTokens(OpenDocument &document, const Json &params);
Json semanticTokensDelta(OpenDocument &document, const Json &params);
Json semanticTokensRange(OpenDocument &document, const Json &params);
Json pullDiagnostics(OpenDocument &document, const Json &params);
// The same with other diagnostics (the workspace's); `salt` joins the resultId, for what
// they depend on beyond the document.
Json pullDiagnostics(OpenDocument &document, const Json &params,
                     const std::function<Json(OpenDocument &)> &diagnose, const std::string &salt);
Json documentLinks(OpenDocument &document, const Json &params);
Json selectionRanges(OpenDocument &document, const Json &params);

// The semantic tokens capability, its legend (token types and modifiers by index) included.
extern const char kSemanticTokensCapability[];

} // namespace tolv::cli::lsp

#endif
