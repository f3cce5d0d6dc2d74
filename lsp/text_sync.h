// text_sync.h — the editor's text, kept in step: didOpen, didChange (whole texts and ranges,
// applied in order), didClose, didSave.
//
// A change that does not fit the text (a range past its end or backwards, a field missing) has
// no answer to go to, since changes are notifications. The server drops the whole notification
// (its changes build on each other), keeps the last text that was whole, tells the person at
// the editor (window/showMessage) that reopening the document sends it again, and goes on.
#ifndef TOLV_CLI_DOC_LSP_TEXT_SYNC_H
#define TOLV_CLI_DOC_LSP_TEXT_SYNC_H

#include "lsp/lsp_protocol.h"

namespace tolv::cli::lsp {

class Server;

Json didOpen(Server &server, const Json &params);
Json didChange(Server &server, const Json &params);
Json didClose(Server &server, const Json &params);
Json didSave(Server &server, const Json &params);

} // namespace tolv::cli::lsp

#endif
