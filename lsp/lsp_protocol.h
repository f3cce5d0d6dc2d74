// lsp_protocol.h — what every part of the language server shares: the JSON type, the
// protocol's error codes, and the error a request handler throws to answer with one.
#ifndef TOLV_CLI_DOC_LSP_PROTOCOL_H
#define TOLV_CLI_DOC_LSP_PROTOCOL_H

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace tolv::cli::lsp {

using Json = nlohmann::json;

// JSON-RPC's codes, and the protocol's own.
enum ErrorCode : int {
    kParseError = -32700,
    kInvalidRequest = -32600,
    kMethodNotFound = -32601,
    kInvalidParams = -32602,
    kInternalError = -32603,
    kServerNotInitialized = -32002,
    kRequestFailed = -32803,
    kContentModified = -32801,
    kRequestCancelled = -32800,
};

// Thrown by a handler; the server answers the request with this error and goes on.
class RequestError : public std::runtime_error {
public:
    RequestError(int code, const std::string &message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

} // namespace tolv::cli::lsp

#endif
