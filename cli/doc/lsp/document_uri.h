// document_uri.h — the file a document's URI names: "file:///path" (or "file://localhost/path")
// with its percent escapes decoded. Other schemes (an editor's unsaved "untitled:" buffers)
// and malformed escapes name no file: the empty path.
#ifndef TOLV_CLI_DOC_LSP_DOCUMENT_URI_H
#define TOLV_CLI_DOC_LSP_DOCUMENT_URI_H

#include <string>
#include <string_view>

namespace tolv::cli::lsp {

std::string filePathOfUri(std::string_view uri);

}  // namespace tolv::cli::lsp

#endif
