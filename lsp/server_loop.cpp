#include "lsp/server_loop.h"

#include <chrono>
#include <thread>

namespace tolv::cli::lsp {

namespace {

// How often an idle server looks whether the workspace index has finished: soon enough that
// diagnostics follow the index unnoticed, and only while the index works.
constexpr auto kIndexPollInterval = std::chrono::milliseconds(50);

} // namespace

int serveMessages(ByteSource &input, MessageSink &output, Server::Log log)
{
    Server server(output, std::move(log));
    MessageReader reader(input);
    while (!server.exited()) {
        // While the workspace index reads files, what it finds may change diagnostics (a link
        // to a file not yet read): between messages, look again until it is done.
        while (server.workspaceIndexing() && !reader.inputWaiting())
            std::this_thread::sleep_for(kIndexPollInterval);
        if (!reader.inputWaiting()) server.noteWorkspaceChanges();
        if (server.diagnosticsWaiting() && !reader.inputWaiting())
            server.publishWaitingDiagnostics();
        ReadMessage message = reader.next();
        if (message.kind == ReadMessage::Kind::End) break;
        if (message.kind == ReadMessage::Kind::Fault)
            server.handleFramingFault(message.fault);
        else
            server.handleBody(message.body);
    }
    return server.exited() ? server.exitStatus() : 1;
}

} // namespace tolv::cli::lsp
