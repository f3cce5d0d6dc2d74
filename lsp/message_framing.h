// message_framing.h — the protocol's framing: "Content-Length: N\r\n" headers, a blank line,
// then N bytes of UTF-8 JSON. The reader works on any byte source (standard input, or bytes in
// memory for the fuzz target and tests), so that framing and dispatch are testable in-process.
//
// A header block that cannot be read (a line without a colon, a line or a block past its
// limit, no Content-Length, a length that is not a decimal number or is past the largest
// message) is a fault: the reader reports it and then skips ahead to the next
// "Content-Length:" (in any letter case) it finds in the stream, where the next message most
// likely begins; the bytes between are dropped as they are read, so a fault never holds more
// than a header line in memory. Other headers (Content-Type) are read and ignored; blank
// lines between messages are skipped.
#ifndef TOLV_CLI_DOC_LSP_MESSAGE_FRAMING_H
#define TOLV_CLI_DOC_LSP_MESSAGE_FRAMING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolv::cli::lsp {

// A header line is a name and a short value; real clients send lines of some 20-40 bytes.
inline constexpr size_t kMaxHeaderLine = 4096;
// Clients send one or two headers (Content-Length, Content-Type).
inline constexpr size_t kMaxHeaders = 32;
// The largest body: a 20 MB document must fit even when most of its characters are escaped
// in JSON (a quote or a line break takes two bytes, a control character six).
inline constexpr uint64_t kMaxMessageBytes = uint64_t{64} << 20;

// Where the bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`, waiting for at least one; 0 at the end of the input.
    virtual size_t read(char *buffer, size_t size) = 0;
    // Whether a read would return at once (bytes, or the end of the input), waiting up to
    // `waitMilliseconds` for it to become so.
    virtual bool ready(int waitMilliseconds) = 0;
};

// A file descriptor (standard input). A read error counts as the end of the input.
class DescriptorSource : public ByteSource {
public:
    explicit DescriptorSource(int descriptor) : descriptor_(descriptor) {}
    size_t read(char *buffer, size_t size) override;
    bool ready(int waitMilliseconds) override;

private:
    int descriptor_;
};

// Bytes in memory, handed out in pieces of at most `piece` bytes (so that tests and the fuzz
// target see messages split across reads). Ready while bytes remain, so that a session over it
// publishes its diagnostics once all of them have been read.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes, size_t piece = 4096)
        : bytes_(bytes), piece_(piece == 0 ? 1 : piece)
    {
    }
    size_t read(char *buffer, size_t size) override;
    bool ready(int) override { return !bytes_.empty(); }

private:
    std::string_view bytes_;
    size_t piece_;
};

struct ReadMessage {
    enum class Kind { Message, Fault, End };
    Kind kind = Kind::End;
    std::string body;  // Message: the body's bytes
    std::string fault; // Fault: what was wrong, for the answer and the log
};

class MessageReader {
public:
    explicit MessageReader(ByteSource &source) : source_(source) {}

    // The next message, a fault, or the end of the input (also when it ends inside a message).
    ReadMessage next();

    // Whether more input waits without blocking: bytes already read but not yet handed out,
    // or bytes (or the end) at the source.
    bool inputWaiting(int waitMilliseconds = 0);

private:
    bool fill();             // reads more into the buffer; false at the end
    bool skipToNextHeader(); // after a fault; false at the end
    enum class Line { Read, TooLong, End };
    Line readLine(std::string &line); // one header line without its "\r\n" or "\n"
    void compact();

    ByteSource &source_;
    std::string buffer_;
    size_t start_ = 0; // the first byte of buffer_ not yet consumed
    bool resynchronising_ = false;
};

// The framed form of one message body.
std::string framedMessage(std::string_view body);

} // namespace tolv::cli::lsp

#endif
