#include "lsp/server_loop.h"

namespace tolv::cli::lsp {

int serveMessages(ByteSource &input, MessageSink &output, Server::Log log)
{
    Server server(output, std::move(log));
    MessageReader reader(input);
    while (!server.exited()) {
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
