// lsp_features.h — the requests the server answers from the document services: one table, read
// by the dispatch (method -> handler) and by the answer to "initialize" (each row's capability).
//
// A handler gets the open document the request names (params.textDocument.uri) and the request's
// params, and answers the result, or throws RequestError. A handler never keeps the document
// or its text beyond the call. Adding a request is a handler and a row in
// features/feature_table.cpp.
#ifndef TOLV_CLI_DOC_LSP_FEATURES_H
#define TOLV_CLI_DOC_LSP_FEATURES_H

#include <span>

#include "lsp/lsp_protocol.h"
#include "lsp/open_document.h"

namespace tolv::cli::lsp::workspace {
class Workspace;
}

namespace tolv::cli::lsp {

struct FeatureMethod {
    const char *method;         // e.g. "textDocument/documentSymbol"
    const char *capability;     // the key in ServerCapabilities, e.g. "documentSymbolProvider";
                                // nullptr for a request another row's capability offers
    const char *capabilityJson; // its value as JSON text, e.g. "true"
    Json (*answer)(OpenDocument &document, const Json &params);
};

std::span<const FeatureMethod> featureMethods();

// The requests that read the workspace's other files too (features/workspace_handlers.h):
// the handler gets the workspace, which finds the document the params name. A row without a
// capability shares another row's (prepareRename, rename's).
struct WorkspaceMethod {
    const char *method;
    const char *capability; // or null
    const char *capabilityJson;
    Json (*answer)(workspace::Workspace &workspace, const Json &params);
};

std::span<const WorkspaceMethod> workspaceMethods();

} // namespace tolv::cli::lsp

#endif
