/*
 * Turns message bodies from a language client into handler calls, and writes answers and
 * notifications through the sink. A body goes from handleBody through parsedBody to dispatch,
 * which checks its shape, the session state and whether an id belongs there, then runs a row from
 * one of three tables: the server's own methods, the document features or the workspace features.
 * Opening a document or a new index generation only marks uris as stale; publishWaitingDiagnostics
 * later sends what they need. A cancellation takes effect only if noteCancellation records the id
 * before dispatch reaches that request.
 */
#include "lsp/lsp_server.h"

#include <cerrno>
#include <cstdio>
#include <exception>

#include <unistd.h>

#include "lsp/diagnostics.h"
#include "lsp/features/workspace_handlers.h"
#include "lsp/lsp_features.h"
#include "lsp/message_framing.h"
#include "lsp/server_methods.h"

namespace tolv::cli::lsp {

namespace {

// Thrown from inside the parser's callback to abandon a parse. As a std::runtime_error it lands in
// handleBody's catch for parse failures and is answered like any malformed text.
class JsonTooDeep : public std::runtime_error {
public:
    JsonTooDeep()
        : std::runtime_error("the message nests deeper than " + std::to_string(kMaxJsonDepth) +
                             " levels")
    {
    }
};

Json parsedBody(std::string_view body)
{
    // The callback must throw to stop: returning false would only discard the value at hand, and
    // the parser would read on through the deeper levels.
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t, Json &) {
        if (depth > kMaxJsonDepth) throw JsonTooDeep();
        return true;
    };
    return Json::parse(body, limitDepth);
}

// A linear scan by exact, case-sensitive name. The result points at the table's own row; null
// means that the method belongs to another table or to none.
const FeatureMethod *findFeature(std::string_view method)
{
    for (const FeatureMethod &row : featureMethods())
        if (method == row.method) return &row;
    return nullptr;
}

const WorkspaceMethod *findWorkspaceFeature(std::string_view method)
{
    for (const WorkspaceMethod &row : workspaceMethods())
        if (method == row.method) return &row;
    return nullptr;
}

// Whether the client registers file watchers for us (workspace.didChangeWatchedFiles).
bool offersFileWatching(const Json &params)
{
    const Json::json_pointer pointer(
        "/capabilities/workspace/didChangeWatchedFiles/dynamicRegistration");
    // The contains check has to precede the lookup, since params is const and a missing key can't
    // be created on access. A value of another type, such as the string "true", counts as no
    // support.
    return params.is_object() && params.contains(pointer) && params[pointer].is_boolean() &&
           params[pointer].get<bool>();
}

void logToStandardError(std::string_view message)
{
    // The precision bounds the read, because a string_view need not end in a null byte.
    std::fprintf(stderr, "tolv-doc lsp: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
}

} // namespace

// Writes until nothing is left, as a pipe may take only part at a time: if 60 of 100 bytes go out,
// the next round starts at the 61st. An interrupted call is repeated; any other failure ends the
// write without telling the caller.
void DescriptorSink::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

Server::Server(MessageSink &sink, Log log)
    : sink_(sink), log_(log ? std::move(log) : logToStandardError)
{
}

// The two steps fail differently. A body that does not parse has no known id, so the error goes
// out with a null one. Dispatch answers handler failures itself, so what escapes from it is only
// logged, and the next message can still be handled.
void Server::handleBody(std::string_view body)
{
    Json message;
    try {
        message = parsedBody(body);
    } catch (const std::exception &error) {
        answerError(nullptr, kParseError, std::string("the message is no JSON: ") + error.what());
        return;
    }
    try {
        dispatch(message);
    } catch (const std::exception &error) {
        log(std::string("a message could not be handled: ") + error.what());
    }
}

// Records the id of a cancelled request for dispatch to look up. The text search spares other
// messages a second parse. The parse here does not throw: bad JSON gives a discarded value, which
// fails the object test and is left for handleBody to report.
void Server::noteCancellation(std::string_view body)
{
    if (body.find("$/cancelRequest") == std::string_view::npos) return;
    const Json message = Json::parse(body, nullptr, false);
    if (!message.is_object() || message.value("method", "") != "$/cancelRequest") return;
    const auto params = message.find("params");
    if (params == message.end() || !params->is_object()) return;
    const auto id = params->find("id");
    // The dumped form keeps the types apart: the number 7 is stored as 7 and the string "7" with
    // its quotes. Dispatch dumps the request's id the same way, so the two match.
    if (id != params->end() && (id->is_string() || id->is_number_integer()))
        cancelled_.insert(id->dump());
}

void Server::handleFramingFault(const std::string &fault)
{
    log("unreadable message: " + fault);
    answerError(nullptr, kParseError, "unreadable message: " + fault);
}

// The order of the checks decides which error a client sees: shape first, then session state, then
// unknown method, then request against notification. From the point where the id is read, a faulty
// notification is logged or dropped, as it has no id to answer; only a message with neither method
// nor id still gets an error.
void Server::dispatch(const Json &message)
{
    if (!message.is_object()) {
        answerError(nullptr, kInvalidRequest, "a message must be a JSON object");
        return;
    }
    const auto idField = message.find("id");
    const bool request = idField != message.end();
    Json id = nullptr;
    if (request) {
        if (!idField->is_string() && !idField->is_number_integer()) {
            answerError(nullptr, kInvalidRequest, "an id must be an integer or a string");
            return;
        }
        id = *idField;
    }
    const auto methodField = message.find("method");
    if (methodField == message.end()) {
        if (request) {
            // An answer to a request of ours (a registration): an error is worth a remark.
            if (message.contains("error"))
                log("the client refused a request: " + message["error"].dump());
        } else
            answerError(nullptr, kInvalidRequest, "a message without a method or an id");
        return;
    }
    if (!methodField->is_string()) {
        answerError(id, kInvalidRequest, "a method must be a string");
        return;
    }
    const std::string method = methodField->get<std::string>();
    // A null params stands for none: some clients (Emacs eglot) send "params": null with
    // shutdown and exit, whose params are absent.
    auto paramsField = message.find("params");
    if (paramsField != message.end() && paramsField->is_null()) paramsField = message.end();
    if (paramsField != message.end() && !paramsField->is_object() && !paramsField->is_array()) {
        if (request)
            answerError(id, kInvalidRequest, "params must be an object or an array");
        else
            log(method + ": dropped, params must be an object or an array");
        return;
    }
    const Json params = paramsField != message.end() ? *paramsField : Json::object();

    // The server's own methods win over a feature row of the same name, and a document feature
    // over a workspace one, so at most one of the three pointers is set.
    const ServerMethod *own = findServerMethod(method);
    const FeatureMethod *feature = own ? nullptr : findFeature(method);
    const WorkspaceMethod *wide = own || feature ? nullptr : findWorkspaceFeature(method);
    if (state_ == State::Uninitialized && !(own && own->beforeInitialize)) {
        if (request) answerError(id, kServerNotInitialized, "the server has not been initialized");
        return;
    }
    if (state_ == State::ShutDown && method != "exit") {
        if (request) answerError(id, kInvalidRequest, "the server has been shut down");
        return;
    }
    if (!own && !feature && !wide) {
        if (request) answerError(id, kMethodNotFound, "no such method: " + method);
        return; // unknown notifications are dropped, "$/" ones included
    }
    // Rows of both feature tables are requests by definition; only the server's own methods say
    // which kind they are.
    const bool takesRequest = own ? own->request : true;
    if (takesRequest != request) {
        if (request)
            answerError(id, kInvalidRequest, method + " is a notification, not a request");
        else
            log(method + " is a request; sent as a notification, it was dropped");
        return;
    }
    // Only the document requests are cancelled: the lifecycle's own (initialize, shutdown)
    // always run, as a session cannot go on without them.
    if (feature && cancelled_.erase(id.dump())) {
        // The lookup has already erased the entry, so a later request that reuses the id runs
        // normally.
        answerError(id, kRequestCancelled, method + ": cancelled by the client");
        return;
    }
    try {
        // The document is looked up inside the try, so a uri that is not open becomes an
        // invalid-params answer. Workspace handlers get the params whole and find their document
        // themselves.
        Json result = own       ? own->handle(*this, params)
                      : feature ? feature->answer(documentNamedBy(params), params)
                                : wide->answer(workspace_, params);
        if (request) answer(id, std::move(result));
    } catch (const RequestError &error) {
        if (request)
            answerError(id, error.code(), error.what());
        else
            log(method + ": " + error.what());
    } catch (const std::exception &error) {
        if (request)
            answerError(id, kInternalError, method + " failed: " + error.what());
        else
            log(method + " failed: " + error.what());
    } catch (...) {
        if (request)
            answerError(id, kInternalError, method + " failed");
        else
            log(method + " failed");
    }
}

OpenDocument &Server::documentNamedBy(const Json &params)
{
    // Dispatch lets arrays through as params, so the object test must come before any lookup by
    // key.
    const auto document = params.is_object() ? params.find("textDocument") : params.end();
    if (!params.is_object() || document == params.end() || !document->is_object() ||
        !document->contains("uri") || !(*document)["uri"].is_string())
        throw RequestError(kInvalidParams, "params.textDocument.uri must name a document");
    const std::string uri = (*document)["uri"].get<std::string>();
    OpenDocument *open = findDocument(uri);
    if (!open) throw RequestError(kInvalidParams, "the document is not open: " + uri);
    return *open;
}

OpenDocument *Server::findDocument(const std::string &uri)
{
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second;
}

OpenDocument &Server::openDocument(OpenDocument document)
{
    // Copied before the document is moved into the map, since the uri is still needed afterwards.
    const std::string uri = document.uri();
    workspace_.forgetDocument(uri);
    auto [place, added] = documents_.insert_or_assign(uri, std::move(document));
    if (!added) log("opened again, the new text replaces the old: " + uri);
    staleDiagnostics_.insert(uri);
    return place->second;
}

void Server::closeDocument(const std::string &uri)
{
    // Otherwise the next publishing would still count this path as changed and check again the
    // documents that link to it.
    staleDiagnostics_.erase(uri);
    // The file may say other than the buffer did: the index reads it again.
    workspace_.forgetDocument(uri);
    workspace_.fileChanged(uri);
    if (documents_.erase(uri) == 0) {
        log("closed a document that was not open: " + uri);
        return;
    }
    // The editor keeps what was published last; an empty list clears it.
    notify("textDocument/publishDiagnostics", Json{{"uri", uri}, {"diagnostics", Json::array()}});
}

void Server::openWorkspace(const Json &params)
{
    // Must run before watchWorkspaceFiles, which reads this flag. The callback below holds this
    // server, so the index must not call it once the server is gone.
    clientWatchesFiles_ = offersFileWatching(params);
    workspace_.openFolders(params, [this](const std::string &message) {
        // From the index's thread: standard error only, the protocol's output is this one's.
        log(message);
    });
}

void Server::watchWorkspaceFiles()
{
    if (!clientWatchesFiles_) return;
    send(
        Json{{"jsonrpc", "2.0"},
             {"id", "tolv-" + std::to_string(++ownRequests_)},
             {"method", "client/registerCapability"},
             {"params",
              {{"registrations",
                Json::array(
                    {{{"id", "tolv-markdown-files"},
                      {"method", "workspace/didChangeWatchedFiles"},
                      {"registerOptions",
                       {{"watchers",
                         Json::array({{{"globPattern",
                                        "**/*.{md,markdown,mdown,mkd,mkdn,txt,text}"}}})}}}}})}}}});
}

void Server::noteWorkspaceChanges()
{
    // Returns without noting the generation, so a later call still sees the change. If the index
    // goes from 4 to 9 while busy, the open documents are marked once, not five times.
    if (workspace_.index().busy()) return;
    const uint64_t generation = workspace_.index().generation();
    if (generation == diagnosedGeneration_) return;
    diagnosedGeneration_ = generation;
    for (const auto &[uri, document] : documents_) staleDiagnostics_.insert(uri);
}

void Server::publishWaitingDiagnostics()
{
    std::set<std::string> stale;
    // Emptied before the early return, so the set does not grow when nothing is published.
    stale.swap(staleDiagnostics_);
    // After "shutdown" the client waits for nothing but the end.
    if (state_ == State::ShutDown || clientPullsDiagnostics_) return;
    // A document that links to a changed one checks its links again.
    std::set<std::string> changedPaths;
    for (const std::string &uri : stale) changedPaths.insert(workspace::Workspace::pathOf(uri));
    // A link within its own document has an empty path, so an empty entry here would match every
    // document with such a link.
    changedPaths.erase(std::string());
    if (!changedPaths.empty())
        for (auto &[uri, document] : documents_) {
            if (stale.count(uri)) continue;
            // Only direct links count, as changedPaths stays fixed during the loop: if a.md
            // changes, b.md linking to it is checked again, but c.md linking only to b.md is not.
            for (const workspace::FileLink &link : workspace_.summaryOf(document)->fileLinks)
                if (changedPaths.count(link.path)) {
                    stale.insert(uri);
                    break;
                }
        }
    for (const std::string &uri : stale) {
        if (OpenDocument *document = findDocument(uri)) publishDiagnostics(*document);
    }
}

// Catches its own failures, so one document that cannot be checked does not keep the others in the
// loop from being published.
void Server::publishDiagnostics(OpenDocument &document)
{
    try {
        notify("textDocument/publishDiagnostics",
               Json{{"uri", document.uri()},
                    {"version", document.version()},
                    {"diagnostics", workspaceDiagnostics(workspace_, document)}});
    } catch (const std::exception &error) {
        log("no diagnostics for " + document.uri() + ": " + error.what());
    }
}

void Server::notify(const std::string &method, Json params)
{
    send(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void Server::answer(const Json &id, Json result)
{
    send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::answerError(const Json &id, int code, const std::string &message)
{
    send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void Server::send(const Json &message)
{
    // Texts from outside may hold bytes that are no UTF-8 (an error message quoting a body);
    // they go out as U+FFFD, never as a failure to answer.
    const std::string body = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    sink_.write(framedMessage(body));
}

void Server::log(std::string_view message)
{
    log_(message);
}

void Server::warnUser(const std::string &message)
{
    log(message);
    // Type 2 is the protocol's warning level.
    notify("window/showMessage", Json{{"type", 2}, {"message", message}});
}

} // namespace tolv::cli::lsp
