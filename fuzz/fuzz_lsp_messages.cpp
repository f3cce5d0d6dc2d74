// Fuzz target: the language server's framing and dispatch over any bytes, in-process: the
// first byte picks the size of the pieces the input arrives in, the rest is the stream. The
// session must end without a fault, and everything it writes must be framed messages of JSON
// objects (a Content-Length that matches, a body that parses).
#include <cstdint>
#include <string>
#include <string_view>

#include "lsp/message_framing.h"
#include "lsp/server_loop.h"

namespace {

class CheckedSink : public tolv::cli::lsp::MessageSink {
public:
    void write(std::string_view bytes) override
    {
        constexpr std::string_view kHeader = "Content-Length: ";
        if (bytes.substr(0, kHeader.size()) != kHeader) __builtin_trap();
        const size_t blank = bytes.find("\r\n\r\n");
        if (blank == std::string_view::npos) __builtin_trap();
        const std::string length(bytes.substr(kHeader.size(), blank - kHeader.size()));
        const std::string_view body = bytes.substr(blank + 4);
        if (std::to_string(body.size()) != length) __builtin_trap();
        const auto message = tolv::cli::lsp::Json::parse(body, nullptr, false);
        if (message.is_discarded() || !message.is_object()) __builtin_trap();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 64;
    const std::string_view stream(reinterpret_cast<const char *>(data) + 1, size - 1);
    tolv::cli::lsp::MemorySource source(stream, piece);
    CheckedSink sink;
    const int status = tolv::cli::lsp::serveMessages(source, sink, [](std::string_view) {});
    if (status != 0 && status != 1) __builtin_trap();
    return 0;
}
