// lsp_server.h — one language-server session: the lifecycle, the open documents, the dispatch
// of each message to its method, and the diagnostics waiting to be published.
//
// The server reads nothing itself: a loop (server_loop.h) hands it each message body, or the
// framing fault in place of one, and asks it to publish the waiting diagnostics once no further
// input is waiting. Everything it sends goes through its MessageSink, framed.
//
// Dispatch: a message with a method and an id is a request and gets exactly one answer; with a
// method and no id it is a notification and gets none; with an id and no method it is an answer
// to a request of ours (we send none), and is dropped. The methods are the server's own table
// (server_methods.h) and then featureMethods() (lsp_features.h). Requests before "initialize"
// get ServerNotInitialized, after "shutdown" InvalidRequest; an unknown request MethodNotFound;
// unknown notifications (also "$/..." ones) are dropped. A handler's RequestError becomes that
// error answer, any other exception InternalError; the session goes on.
#ifndef TOLV_CLI_DOC_LSP_SERVER_H
#define TOLV_CLI_DOC_LSP_SERVER_H

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lsp/lsp_protocol.h"
#include "lsp/open_document.h"
#include "lsp/workspace/workspace.h"

namespace tolv::cli::lsp {

// Where framed messages go (standard output, or a buffer in tests).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

// A file descriptor (standard output). Write errors (the client has gone) are dropped: the end
// of the input follows.
class DescriptorSink : public MessageSink {
public:
    explicit DescriptorSink(int descriptor) : descriptor_(descriptor) {}
    void write(std::string_view bytes) override;

private:
    int descriptor_;
};

// Messages nest a few levels; deeper JSON costs memory and recursion in the JSON library's
// copies and output, and is refused as a parse error.
inline constexpr int kMaxJsonDepth = 128;

class Server {
public:
    enum class State { Uninitialized, Running, ShutDown };
    using Log = std::function<void(std::string_view)>;

    // `log` gets the server's own remarks (standard error by default); nothing but protocol
    // messages goes to the sink.
    explicit Server(MessageSink &sink, Log log = {});

    // One message body, as the framing read it.
    void handleBody(std::string_view body);
    // A framing fault in place of a message: answered as a parse error with a null id.
    void handleFramingFault(const std::string &fault);

    // After "exit": the status the process ends with (0 after "shutdown", 1 before it).
    bool exited() const { return exitStatus_.has_value(); }
    int exitStatus() const { return exitStatus_.value_or(1); }

    // A message read ahead of its turn: when it is a "$/cancelRequest", the request it names
    // is answered RequestCancelled when its turn comes, unless it has been answered already.
    void noteCancellation(std::string_view body);
    // The cancellation itself, in its turn: nothing is left waiting for it.
    void forgetCancellation(const Json &id) { cancelled_.erase(id.dump()); }

    // Diagnostics: documents changed since their last publication.
    bool diagnosticsWaiting() const { return !staleDiagnostics_.empty(); }
    void publishWaitingDiagnostics();

    // For the method handlers.
    State state() const { return state_; }
    void setState(State state) { state_ = state; }
    void setExitStatus(int status) { exitStatus_ = status; }
    void setTrace(std::string trace) { trace_ = std::move(trace); }
    // A client that pulls diagnostics gets none pushed: it would show each one twice (pulled
    // and pushed diagnostics are kept apart, by Neovim and VS Code alike).
    void setClientPullsDiagnostics(bool pulls) { clientPullsDiagnostics_ = pulls; }

    // The open document params.textDocument.uri names; RequestError(kInvalidParams) when the
    // params name none or it is not open.
    OpenDocument &documentNamedBy(const Json &params);
    OpenDocument *findDocument(const std::string &uri);
    // Opens (or replaces) a document, or closes one (its diagnostics are cleared).
    OpenDocument &openDocument(OpenDocument document);
    void closeDocument(const std::string &uri);
    void diagnosticsStale(const std::string &uri) { staleDiagnostics_.insert(uri); }

    // The workspace: the folders of "initialize" indexed in the background; the client asked
    // to report changes to their Markdown files where it offers that, else documents are read
    // again when saved or closed.
    workspace::Workspace &workspace() { return workspace_; }
    void openWorkspace(const Json &initializeParams);
    void watchWorkspaceFiles();
    // Whether the index is reading files; once it has done so and learnt something since the
    // last diagnostics, every open document's diagnostics are stale (its links may resolve).
    bool workspaceIndexing() const { return workspace_.index().busy(); }
    void noteWorkspaceChanges();

    void notify(const std::string &method, Json params);
    void log(std::string_view message);
    // A message the person at the editor should see (window/showMessage), also logged.
    void warnUser(const std::string &message);

private:
    void dispatch(const Json &message);
    void answer(const Json &id, Json result);
    void answerError(const Json &id, int code, const std::string &message);
    void send(const Json &message);
    void publishDiagnostics(OpenDocument &document);

    MessageSink &sink_;
    Log log_;
    State state_ = State::Uninitialized;
    std::optional<int> exitStatus_;
    std::string trace_ = "off";
    std::map<std::string, OpenDocument> documents_;
    std::set<std::string> staleDiagnostics_;
    bool clientPullsDiagnostics_ = false;
    bool clientWatchesFiles_ = false;
    int64_t ownRequests_ = 0;
    uint64_t diagnosedGeneration_ = 0;
    workspace::Workspace workspace_{documents_}; // after documents_, which it reads
    std::set<std::string>
        cancelled_; // ids (as JSON text) of requests cancelled ahead of their turn
};

} // namespace tolv::cli::lsp

#endif
