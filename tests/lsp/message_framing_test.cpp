// The framing reader on its own, fed in pieces of every size, so that headers and bodies split
// across reads (and the buffer's compaction between them) are read as whole messages.
#include "lsp/message_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolv::cli::lsp {
namespace {

std::vector<std::string> readAll(const std::string &stream, size_t piece)
{
    MemorySource source(stream, piece);
    MessageReader reader(source);
    std::vector<std::string> read;
    for (;;) {
        ReadMessage message = reader.next();
        if (message.kind == ReadMessage::Kind::End) return read;
        read.push_back(message.kind == ReadMessage::Kind::Fault ? "fault" : message.body);
    }
}

TEST(MessageFraming, MessagesSplitAcrossReadsComeWhole)
{
    const std::string big(200000, 'b');
    const std::string stream =
        "Content-Length: 3\r\n\r\nonecontent-length:5\r\nContent-Type: x\r\n\r\ntwo!!"
        "\r\n\r\nContent-Length: 2\r\nBad header\r\n\r\nxx"
        "Content-Length: " +
        std::to_string(big.size()) + "\n\n" + big + "Content-Length: 4\r\n\r\nlast";
    // The bad header's block is skipped up to the next Content-Length, its body with it.
    const std::vector<std::string> expected = {"one", "two!!", "fault", big, "last"};
    for (size_t piece : {1, 2, 7, 64, 4096, 1 << 20})
        EXPECT_EQ(readAll(stream, piece), expected) << "pieces of " << piece;
}

TEST(MessageFraming, ReadingGoesOnAfterAnOverlongHeaderLine)
{
    const std::string stream = "Content-Length: " + std::string(3 * kMaxHeaderLine, '1') +
                               "\r\n\r\nContent-Length: 2\r\n\r\nok";
    for (size_t piece : {1, 100, 1 << 20})
        EXPECT_EQ(readAll(stream, piece), (std::vector<std::string>{"fault", "ok"})) << piece;
}

TEST(MessageFraming, FramedMessageReadsBack)
{
    const std::string stream = framedMessage("{\"a\":1}") + framedMessage("");
    EXPECT_EQ(readAll(stream, 3), (std::vector<std::string>{"{\"a\":1}", ""}));
}

} // namespace
} // namespace tolv::cli::lsp
