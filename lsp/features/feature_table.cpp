#include "lsp/features/feature_handlers.h"
#include "lsp/features/workspace_handlers.h"
#include "lsp/lsp_features.h"

namespace tolv::cli::lsp {

namespace {

// One row per request served from the document services: the dispatch and the answer to
// "initialize" both read it.
const FeatureMethod kFeatureMethods[] = {
    {"textDocument/documentSymbol", "documentSymbolProvider", "true", documentSymbols},
    {"textDocument/foldingRange", "foldingRangeProvider", "true", foldingRanges},
    {"textDocument/hover", "hoverProvider", "true", hover},
    {"textDocument/codeAction", "codeActionProvider",
     R"({"codeActionKinds": ["quickfix", "source", "refactor.rewrite", "refactor.extract"]})",
     codeActions},
    {"textDocument/formatting", "documentFormattingProvider", "true", formatting},
    {"textDocument/semanticTokens/full", "semanticTokensProvider", kSemanticTokensCapability,
     semanticTokens},
    // Offered by the capability above ("full": {"delta": true}, "range": true).
    {"textDocument/semanticTokens/full/delta", nullptr, nullptr, semanticTokensDelta},
    {"textDocument/semanticTokens/range", nullptr, nullptr, semanticTokensRange},
    {"textDocument/documentLink", "documentLinkProvider", R"({"resolveProvider": false})",
     documentLinks},
    {"textDocument/selectionRange", "selectionRangeProvider", "true", selectionRanges},
};

const WorkspaceMethod kWorkspaceMethods[] = {
    {"textDocument/completion", "completionProvider",
     R"({"triggerCharacters": ["[", "^", "#", "(", "/"]})", workspaceCompletion},
    {"textDocument/definition", "definitionProvider", "true", workspaceDefinition},
    {"textDocument/references", "referencesProvider", "true", references},
    {"textDocument/prepareRename", nullptr, nullptr, prepareRename},
    {"textDocument/rename", "renameProvider", R"({"prepareProvider": true})", rename},
    {"workspace/symbol", "workspaceSymbolProvider", "true", workspaceSymbols},
    // Diagnostics read the files this one links to and its merge companions; the server
    // publishes them as well.
    {"textDocument/diagnostic", "diagnosticProvider",
     R"({"interFileDependencies": true, "workspaceDiagnostics": false})", workspacePullDiagnostics},
};

} // namespace

std::span<const FeatureMethod> featureMethods()
{
    return kFeatureMethods;
}

std::span<const WorkspaceMethod> workspaceMethods()
{
    return kWorkspaceMethods;
}

} // namespace tolv::cli::lsp
