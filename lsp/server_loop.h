// server_loop.h — a whole session over a byte source and a sink: read a message, hand it to
// the server, and publish the waiting diagnostics only when the input has been quiet for a
// moment, so that a storm of changes makes one diagnostics run for its last text (and the
// delay stays that of one run), and the requests that follow a change come first. The messages
// already waiting are read ahead, so that a request the client has cancelled meanwhile is
// answered as cancelled instead of worked on. Answers the process's exit status: the one "exit"
// set, or 1 when the input ended without it.
#ifndef TOLV_CLI_DOC_LSP_SERVER_LOOP_H
#define TOLV_CLI_DOC_LSP_SERVER_LOOP_H

#include "lsp/lsp_server.h"
#include "lsp/message_framing.h"

namespace tolv::cli::lsp {

int serveMessages(ByteSource &input, MessageSink &output, Server::Log log = {});

} // namespace tolv::cli::lsp

#endif
