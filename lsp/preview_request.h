// preview_request.h — "tolv/preview" {textDocument} -> {html}: the preview page of the
// editor's text as `tolv-preview` makes it for the file: an OPML outline read as one, Critic
// changes highlighted, every http-equiv inert, the bundle's style sheet, a base element for the
// document's file (none for a URI that names no file), the machine's MathJax when the page holds
// math, and the content policy that lets no script of the document run.
#ifndef TOLV_CLI_DOC_LSP_PREVIEW_REQUEST_H
#define TOLV_CLI_DOC_LSP_PREVIEW_REQUEST_H

#include "lsp/lsp_protocol.h"

namespace tolv::cli::lsp {

class Server;

Json previewRequest(Server &server, const Json &params);

} // namespace tolv::cli::lsp

#endif
