#include "lsp/features/feature_handlers.h"
#include "lsp/lsp_features.h"

namespace tolv::cli::lsp {

namespace {

// One row per request served from the document services: the dispatch and the answer to
// "initialize" both read it.
const FeatureMethod kFeatureMethods[] = {
    {"textDocument/documentSymbol", "documentSymbolProvider", "true", documentSymbols},
    {"textDocument/foldingRange", "foldingRangeProvider", "true", foldingRanges},
    {"textDocument/completion", "completionProvider", R"({"triggerCharacters": ["[", "^", "#"]})",
     completion},
    {"textDocument/definition", "definitionProvider", "true", definition},
    {"textDocument/hover", "hoverProvider", "true", hover},
    {"textDocument/codeAction", "codeActionProvider",
     R"({"codeActionKinds": ["quickfix", "source", "refactor.rewrite", "refactor.extract"]})",
     codeActions},
    {"textDocument/formatting", "documentFormattingProvider", "true", formatting},
    {"textDocument/semanticTokens/full", "semanticTokensProvider", kSemanticTokensCapability,
     semanticTokens},
    {"textDocument/documentLink", "documentLinkProvider", R"({"resolveProvider": false})",
     documentLinks},
    {"textDocument/selectionRange", "selectionRangeProvider", "true", selectionRanges},
    // Diagnostics depend on this document alone; the server publishes them as well.
    {"textDocument/diagnostic", "diagnosticProvider",
     R"({"interFileDependencies": false, "workspaceDiagnostics": false})", pullDiagnostics},
};

} // namespace

std::span<const FeatureMethod> featureMethods()
{
    return kFeatureMethods;
}

} // namespace tolv::cli::lsp
