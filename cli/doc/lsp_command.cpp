// tolv-doc lsp: the language server over standard input and output.
#include <csignal>

#include <unistd.h>

#include "cli/doc/doc_subcommands.h"
#include "lsp/server_loop.h"

namespace tolv::cli::doc {

int runLsp(const Invocation &)
{
    // A client that goes away closes the pipe; writing to it must not end the process before
    // the end of its input does.
    std::signal(SIGPIPE, SIG_IGN);
    lsp::DescriptorSource input(STDIN_FILENO);
    lsp::DescriptorSink output(STDOUT_FILENO);
    return lsp::serveMessages(input, output);
}

} // namespace tolv::cli::doc
