// diagnostics.h — what is wrong in an open document, as protocol Diagnostics:
//   - Critic marks whose closer lies nowhere ahead (errors: the mark shows as text);
// each found by the service that reads that construct, never by a scan of the server's own.
#ifndef TOLV_CLI_DOC_LSP_DIAGNOSTICS_H
#define TOLV_CLI_DOC_LSP_DIAGNOSTICS_H

#include "cli/doc/lsp/lsp_protocol.h"
#include "cli/doc/lsp/open_document.h"

namespace tolv::cli::lsp {

// The protocol's DiagnosticSeverity.
enum DiagnosticSeverity : int { kSeverityError = 1, kSeverityWarning = 2 };

// The document's diagnostics, in text order within each kind.
Json documentDiagnostics(OpenDocument& document);

}  // namespace tolv::cli::lsp

#endif
