// workspace_handlers.h — the handlers of the requests that read more than the one document
// they name: the workspace's other files (workspace/workspace.h). Rows of the feature table
// (lsp_features.h) as the single-document ones; declared here so that the tests call them.
#ifndef TOLV_LSP_FEATURES_WORKSPACE_HANDLERS_H
#define TOLV_LSP_FEATURES_WORKSPACE_HANDLERS_H

#include "lsp/lsp_protocol.h"
#include "lsp/workspace/workspace.h"

namespace tolv::cli::lsp {

using workspace::Workspace;

Json references(Workspace &workspace, const Json &params);
Json prepareRename(Workspace &workspace, const Json &params);
Json rename(Workspace &workspace, const Json &params);
Json workspaceSymbols(Workspace &workspace, const Json &params);
// Definition and completion of the document, then of links to other files and their headings.
Json workspaceDefinition(Workspace &workspace, const Json &params);
Json workspaceCompletion(Workspace &workspace, const Json &params);
// The document's diagnostics with the workspace's: links to missing files or headings, and
// labels that a merge index's other files define.
Json workspacePullDiagnostics(Workspace &workspace, const Json &params);
Json workspaceDiagnostics(Workspace &workspace, OpenDocument &document);

} // namespace tolv::cli::lsp

#endif
