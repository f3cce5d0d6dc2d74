#include "lsp/server_loop.h"

#include <deque>

namespace tolv::cli::lsp {

namespace {

// How often an idle server looks whether the workspace index has finished: soon enough that
// diagnostics follow the index unnoticed, and only while the index works.
constexpr int kIndexPollMilliseconds = 50;

// How long the input must stay quiet before a diagnostics run starts: a client sends its
// requests right after the change they follow (semantic tokens, folding, code actions), and
// they are answered first rather than behind the run. Short enough that diagnostics still
// follow a keystroke at once to the eye.
constexpr int kDiagnosticsQuietMilliseconds = 8;

// A cancellation is a small message; a body larger than this is no "$/cancelRequest" and is
// not looked into while it waits.
constexpr size_t kMaxCancellationBytes = 512;

} // namespace

int serveMessages(ByteSource &input, MessageSink &output, Server::Log log)
{
    Server server(output, std::move(log));
    MessageReader reader(input);
    // The messages read ahead of the one being handled: everything already waiting is read
    // before each message is handled, so that a cancellation that came in meanwhile is seen
    // before the request it cancels is worked on.
    std::deque<ReadMessage> waiting;
    while (!server.exited()) {
        if (waiting.empty()) {
            // While the workspace index reads files, what it finds may change diagnostics (a
            // link to a file not yet read): between messages, look again until it is done.
            while (server.workspaceIndexing() && !reader.inputWaiting(kIndexPollMilliseconds)) {
            }
            if (!reader.inputWaiting()) server.noteWorkspaceChanges();
            if (server.diagnosticsWaiting() && !reader.inputWaiting(kDiagnosticsQuietMilliseconds))
                server.publishWaitingDiagnostics();
            waiting.push_back(reader.next());
        }
        while (waiting.back().kind != ReadMessage::Kind::End && reader.inputWaiting()) {
            waiting.push_back(reader.next());
            const ReadMessage &ahead = waiting.back();
            if (ahead.kind == ReadMessage::Kind::Message &&
                ahead.body.size() <= kMaxCancellationBytes)
                server.noteCancellation(ahead.body);
        }
        ReadMessage message = std::move(waiting.front());
        waiting.pop_front();
        if (message.kind == ReadMessage::Kind::End) break;
        if (message.kind == ReadMessage::Kind::Fault)
            server.handleFramingFault(message.fault);
        else
            server.handleBody(message.body);
    }
    return server.exited() ? server.exitStatus() : 1;
}

} // namespace tolv::cli::lsp
