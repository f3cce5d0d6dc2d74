// server_methods.h — the methods the server answers itself: the lifecycle, text
// synchronisation, cancellation, tracing and the preview page. One table, read by the dispatch;
// the requests answered from the document services are the rows of featureMethods().
#ifndef TOLV_CLI_DOC_LSP_SERVER_METHODS_H
#define TOLV_CLI_DOC_LSP_SERVER_METHODS_H

#include <span>

#include "lsp/lsp_protocol.h"

namespace tolv::cli::lsp {

class Server;

struct ServerMethod {
    const char *method;
    bool request;          // answered (a request), or not (a notification)
    bool beforeInitialize; // taken before "initialize" has been answered
    // A request's result; a notification's return value is dropped.
    Json (*handle)(Server &server, const Json &params);
};

std::span<const ServerMethod> serverMethods();
const ServerMethod *findServerMethod(std::string_view method);

// The answer to "initialize": the server's capabilities (text synchronisation and every
// feature row's) and its name.
Json initializeResult();

} // namespace tolv::cli::lsp

#endif
