/*
 * Answers the methods that concern the session itself and lists them, with the text
 * synchronisation handlers and the preview, in one constant table. Each handler takes the server
 * and the message's params and returns JSON, null where there is nothing to say. The lifecycle
 * handlers move the server's state from Uninitialized to Running to ShutDown, and the exit status
 * depends on how far it got. The answer to "initialize" joins fixed capabilities with those named
 * by the rows of the feature and workspace tables.
 */
#include "lsp/server_methods.h"

#include "lsp/lsp_features.h"
#include "lsp/lsp_server.h"
#include "lsp/params_fields.h"
#include "lsp/preview_request.h"
#include "lsp/text_sync.h"
#include "tolv/version.h"

namespace tolv::cli::lsp {

namespace {

// TextDocumentSyncKind.Incremental: changes come as ranges and their new text.
constexpr int kIncrementalSync = 2;

// Whether the client asks for diagnostics itself (ClientCapabilities.textDocument.diagnostic).
bool clientPullsDiagnostics(const Json &params)
{
    // Each level must exist and be an object before the next look-up, so missing or ill-typed
    // members mean "does not pull" rather than an error. An empty object under "diagnostic" is a
    // yes.
    if (!params.is_object()) return false;
    const auto capabilities = params.find("capabilities");
    if (capabilities == params.end() || !capabilities->is_object()) return false;
    const auto textDocument = capabilities->find("textDocument");
    if (textDocument == capabilities->end() || !textDocument->is_object()) return false;
    const auto diagnostic = textDocument->find("diagnostic");
    return diagnostic != textDocument->end() && diagnostic->is_object();
}

Json initialize(Server &server, const Json &params)
{
    // Checked before anything is changed: a second "initialize" throws and leaves the running
    // session's state and workspace alone.
    if (server.state() != Server::State::Uninitialized)
        throw RequestError(kInvalidRequest, "initialize was answered already");
    server.setState(Server::State::Running);
    server.setClientPullsDiagnostics(clientPullsDiagnostics(params));
    server.openWorkspace(params);
    return initializeResult();
}

Json initialized(Server &server, const Json &)
{
    // The protocol bars a server from sending requests to the client before "initialize" is
    // answered, so the watching is set up only at this notification.
    server.watchWorkspaceFiles();
    return nullptr;
}

Json didChangeWatchedFiles(Server &server, const Json &params)
{
    // The kind of change is not read: a created, changed or deleted file goes the same way, by its
    // URI.
    for (const Json &change : arrayField(params, "changes"))
        server.workspace().fileChanged(stringField(change, "uri"));
    return nullptr;
}

Json shutdown(Server &server, const Json &)
{
    // Only marks the state; the session goes on until "exit", which reads this mark.
    server.setState(Server::State::ShutDown);
    return nullptr;
}

Json exitServer(Server &server, const Json &)
{
    // 0 when "shutdown" came first, otherwise 1, as the protocol asks. serveMessages() returns
    // this as the process's status.
    server.setExitStatus(server.state() == Server::State::ShutDown ? 0 : 1);
    return nullptr;
}

// A request cancelled while it waited was answered RequestCancelled in its turn (the loop
// reads ahead); by the cancellation's own turn its request is answered either way.
Json cancelRequest(Server &server, const Json &params)
{
    if (params.is_object() && params.contains("id")) server.forgetCancellation(params["id"]);
    return nullptr;
}

Json setTrace(Server &server, const Json &params)
{
    const std::string &value = stringField(params, "value");
    // Checked before it is stored, so a wrong value leaves the trace setting as it was.
    if (value != "off" && value != "messages" && value != "verbose")
        throw RequestError(kInvalidParams, "a trace value is \"off\", \"messages\" or \"verbose\"");
    server.setTrace(value);
    return nullptr;
}

// Only "initialize" and "exit" may come before the session is initialised. Names must stay unique,
// since the search takes the first row that matches.
constexpr ServerMethod kServerMethods[] = {
    {"initialize", true, true, initialize},
    {"initialized", false, false, initialized},
    {"shutdown", true, false, shutdown},
    {"exit", false, true, exitServer},
    {"textDocument/didOpen", false, false, didOpen},
    {"textDocument/didChange", false, false, didChange},
    {"textDocument/didClose", false, false, didClose},
    {"textDocument/didSave", false, false, didSave},
    {"workspace/didChangeWatchedFiles", false, false, didChangeWatchedFiles},
    {"$/cancelRequest", false, false, cancelRequest},
    {"$/setTrace", false, false, setTrace},
    {"tolv/preview", true, false, previewRequest},
};

} // namespace

std::span<const ServerMethod> serverMethods()
{
    return kServerMethods;
}

// An exact, case-sensitive comparison row by row. The pointer leads into the constant table and
// stays good for the whole run; null means the server has no such method here.
const ServerMethod *findServerMethod(std::string_view method)
{
    for (const ServerMethod &row : kServerMethods)
        if (method == row.method) return &row;
    return nullptr;
}

Json initializeResult()
{
    Json capabilities = {
        {"positionEncoding", "utf-16"},
        {"textDocumentSync",
         {{"openClose", true}, {"change", kIncrementalSync}, {"save", {{"includeText", false}}}}},
    };
    // Rows without a capability add nothing. Where rows share a key the later one replaces the
    // earlier, and the workspace rows come last. The row's text must be valid JSON, or parse()
    // throws while "initialize" is being answered.
    for (const FeatureMethod &row : featureMethods())
        if (row.capability) capabilities[row.capability] = Json::parse(row.capabilityJson);
    for (const WorkspaceMethod &row : workspaceMethods())
        if (row.capability) capabilities[row.capability] = Json::parse(row.capabilityJson);
    // The folders the client opens are the workspace, one folder or several.
    capabilities["workspace"] = {{"workspaceFolders", {{"supported", true}}}};
    // The requests of our own that a client may look for.
    capabilities["experimental"] = {{"tolvPreview", true}};
    return Json{{"capabilities", capabilities},
                {"serverInfo", {{"name", "tolv-doc"}, {"version", TOLV_VERSION_STRING}}}};
}

} // namespace tolv::cli::lsp
