// `tolv-doc lsp` as a client meets it: framed messages to its standard input, answers read from
// its standard output. Malformed input of every kind gets its error answer and the server reads
// on; the lifecycle's answers and exit statuses; nothing but messages on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_process.h"

namespace tolv::testing {
namespace {

// A request the server surely answers (with MethodNotFound), sent after each case to show
// that it read on past what came before.
const int kProbe = 99;
// No case uses this id, nor does initialize() (0) or the closing shutdown (100), so until(kProbe)
// cannot stop at another answer.
std::string probe()
{
    return framed(request(kProbe, "tolv/no-such-method"));
}

// Frames the body as it stands, where framed() can only send what a Json value holds. size()
// counts bytes, as Content-Length must: "[1,2]" gets length 5.
std::string rawMessage(const std::string &body)
{
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Forty header lines, each well formed, before a message.
std::string manyHeaders()
{
    std::string headers;
    for (int i = 0; i < 40; ++i) headers += "X-Header-" + std::to_string(i) + ": x\r\n";
    return headers + "Content-Length: 2\r\n\r\n{}";
}

// Cases with a bad length or header line leave a body "{}" in front of the probe's header. Their
// single expected answer means that the server must pass over those two bytes without a second
// error. The length past the largest message, 67108865, is one more than 64 * 1024 * 1024.
TEST(LspProtocol, MalformedInputGetsItsAnswerAndTheServerReadsOn)
{
    // JSON-RPC answers with a null id when the request's own id could not be read. In "method a
    // number" the id is readable, so the answer carries 3.
    const Json null = nullptr;
    struct Case {
        const char *name;
        std::string input;
        // Pairs of id and error code, in the order they must come. An empty list says that the
        // input gets no answer at all.
        std::vector<std::pair<Json, int>> answers; // before the probe's
    } cases[] = {
        {"length not a number", "Content-Length: ten\r\n\r\n{}", {{null, -32700}}},
        {"negative length", "Content-Length: -5\r\n\r\n{}", {{null, -32700}}},
        {"absurd length", "Content-Length: 99999999999999999999999\r\n\r\n{}", {{null, -32700}}},
        {"length past the largest message", "Content-Length: 67108865\r\n\r\n{}", {{null, -32700}}},
        {"no Content-Length",
         "Content-Type: application/vscode-jsonrpc\r\n\r\n{}",
         {{null, -32700}}},
        {"header without a colon", "Content-Length 2\r\n\r\n{}", {{null, -32700}}},
        {"header line too long",
         "X-Pad: " + std::string(5000, 'x') + "\r\n\r\n{}",
         {{null, -32700}}},
        // Reading goes on at the block's own Content-Length: its body "{}" is no request.
        {"too many headers", manyHeaders(), {{null, -32700}, {null, -32600}}},
        {"body not JSON", rawMessage("{\"jsonrpc\": 2.0,"), {{null, -32700}}},
        {"body not UTF-8",
         rawMessage("{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"\xff\xfe\"}"),
         {{null, -32700}}},
        {"body nested too deep",
         rawMessage(std::string(500, '[') + std::string(500, ']')),
         {{null, -32700}}},
        {"body an array", rawMessage("[1,2]"), {{null, -32600}}},
        {"body a number", rawMessage("7"), {{null, -32600}}},
        {"id an object",
         rawMessage(R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})"),
         {{null, -32600}}},
        {"method a number", rawMessage(R"({"jsonrpc":"2.0","id":3,"method":4})"), {{3, -32600}}},
        {"params a string",
         rawMessage(R"({"jsonrpc":"2.0","id":"s","method":"shutdown","params":"x"})"),
         {{"s", -32600}}},
        {"neither method nor id", rawMessage(R"({"jsonrpc":"2.0"})"), {{null, -32600}}},
        {"unknown request", framed(request(4, "workspace/unknownThing")), {{4, -32601}}},
        {"unknown notifications",
         framed(notification("$/unknownThing")) + framed(notification("x/y")),
         {}},
        {"a notification sent as a request", framed(request(6, "initialized")), {{6, -32600}}},
        {"an answer from the client", rawMessage(R"({"jsonrpc":"2.0","id":1,"result":null})"), {}},
        {"a change to a document not open",
         framed(notification("textDocument/didChange",
                             {{"textDocument", {{"uri", "file:///none.md"}, {"version", 2}}},
                              {"contentChanges", Json::array({{{"text", "x"}}})}})),
         {}},
        {"blank lines between messages", "\r\n\r\n", {}},
    };
    for (const Case &c : cases) {
        ServerProcess server;
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(server.initialize()) << c.name;
        // Sent as one run of bytes, so the probe's header follows directly on whatever the case
        // left unread.
        server.sendBytes(c.input + probe());
        const auto messages = server.until(kProbe);
        ASSERT_TRUE(messages) << c.name << ": no answer to the request after it";
        auto answers = answersIn(*messages);
        ASSERT_FALSE(answers.empty());
        // until() stops at the probe's answer, so it is the last one. Once it is taken off, what
        // remains must equal the case's list, {4, -32601} for "unknown request".
        EXPECT_EQ(answers.back(), (std::pair<Json, int>{kProbe, -32601})) << c.name;
        answers.pop_back();
        EXPECT_EQ(answers, c.answers) << c.name;
        // Status 0 needs a shutdown that was accepted before exit, so this also shows that the bad
        // input left the session usable.
        server.send(request(100, "shutdown"));
        server.send(notification("exit"));
        EXPECT_EQ(server.wait(), 0) << c.name;
        EXPECT_FALSE(server.strayOutput()) << c.name;
    }
}

// Input that ends inside a message, or breaks off in any way, ends the server with status 1.
TEST(LspProtocol, InputEndingInsideAMessageEndsWithStatusOne)
{
    const std::string open = framed(request(0, "initialize"));
    // The input stops inside a header's name, after a header line with no blank line, inside a
    // body (4 bytes of the 40 announced), and after a length beyond the 67108865 refused above,
    // with no body.
    const std::string cuts[] = {"Content-Len", "Content-Length: 40\r\n",
                                "Content-Length: 40\r\n\r\n{\"js",
                                "Content-Length: 9999999999\r\n\r\n"};
    for (const std::string &cut : cuts) {
        ServerProcess server;
        server.sendBytes(open + cut);
        // With the input left open, the server could go on waiting for the rest of the message.
        server.closeInput();
        EXPECT_EQ(server.wait(), 1) << cut;
        EXPECT_FALSE(server.strayOutput()) << cut;
    }
}

TEST(LspProtocol, LifecycleAnswersAndExitStatuses)
{
    // A code of 0 stands for a result, as answersIn reports it: {2, -32600} is request 2 refused,
    // {3, 0} request 3 answered. The status is 0 only where shutdown got a result and exit
    // followed it; a shutdown refused before initialize does not count.
    struct Case {
        const char *name;
        std::vector<Json> messages;
        std::vector<std::pair<Json, int>> answers;
        int status;
    } cases[] = {
        {"request before initialize",
         {request(1, "shutdown"), notification("exit")},
         {{1, -32002}},
         1},
        {"notifications before initialize are dropped",
         {notification("initialized"), notification("$/setTrace", {{"value", "off"}}),
          request(1, "initialize"), request(2, "shutdown"), notification("exit")},
         {{1, 0}, {2, 0}},
         0},
        {"initialize twice",
         {request(1, "initialize"), request(2, "initialize"), request(3, "shutdown"),
          notification("exit")},
         {{1, 0}, {2, -32600}, {3, 0}},
         0},
        {"requests after shutdown",
         {request(1, "initialize"), request(2, "shutdown"), request(3, "shutdown"),
          request(4, "textDocument/hover"), notification("exit")},
         {{1, 0}, {2, 0}, {3, -32600}, {4, -32600}},
         0},
        // Emacs eglot sends "params": null with shutdown and exit; null is no params at all.
        {"null params",
         {request(1, "initialize", nullptr), request(2, "shutdown", nullptr),
          notification("exit", nullptr)},
         {{1, 0}, {2, 0}},
         0},
        {"exit without shutdown", {request(1, "initialize"), notification("exit")}, {{1, 0}}, 1},
        {"exit before initialize", {notification("exit")}, {}, 1},
        {"end of input after shutdown, no exit",
         {request(1, "initialize"), request(2, "shutdown")},
         {{1, 0}, {2, 0}},
         1},
        {"a bad trace value",
         {request(1, "initialize"), notification("$/setTrace", {{"value", 3}}),
          notification("$/cancelRequest", {{"id", 1}}), request(2, "shutdown"),
          notification("exit")},
         {{1, 0}, {2, 0}},
         0},
    };
    for (const Case &c : cases) {
        ServerProcess server;
        std::string input;
        for (const Json &message : c.messages) input += framed(message);
        server.sendBytes(input);
        // The case that sends no exit ends only through this.
        server.closeInput();
        // Waiting first loses no answers: wait() moves output into the buffer as it comes, and
        // next() below takes what is there or still in the pipe.
        const int status = server.wait();
        std::vector<Json> messages;
        while (auto message = server.next(1000)) messages.push_back(*message);
        EXPECT_EQ(answersIn(messages), c.answers) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        // The loop above has read to the end of the output, so leftover bytes that form no message
        // have been noticed by now.
        EXPECT_FALSE(server.strayOutput()) << c.name;
    }
}

// Diagnostics still waiting when "shutdown" comes are never sent: the client expects nothing
// after its answer but the end.
TEST(LspProtocol, NothingIsPublishedAfterShutdown)
{
    ServerProcess server;
    // The unclosed mark in the text is what gives the server a diagnostic to publish.
    const Json open = notification("textDocument/didOpen", {{"textDocument",
                                                             {{"uri", "file:///tmp/s.md"},
                                                              {"languageId", "markdown"},
                                                              {"version", 1},
                                                              {"text", "{++"}}}});
    // All three go in one write, so that shutdown can already be waiting when the diagnostics fall
    // due.
    server.sendBytes(framed(request(1, "initialize")) + framed(open) +
                     framed(request(2, "shutdown")));
    // Messages up to the answer are dropped here. Diagnostics published before it are allowed;
    // only what comes after it is checked below.
    ASSERT_TRUE(server.until(2));
    server.send(notification("exit"));
    EXPECT_EQ(server.wait(), 0);
    std::vector<Json> rest;
    while (auto message = server.next(1000)) rest.push_back(*message);
    EXPECT_TRUE(diagnosticsIn(rest).empty());
}

TEST(LspProtocol, InitializeNamesTheSyncKindAndTheServer)
{
    ServerProcess server;
    // Sent by hand because initialize() reports only success and keeps the answer to itself.
    server.send(request(1, "initialize", {{"capabilities", Json::object()}}));
    const auto messages = server.until(1);
    ASSERT_TRUE(messages);
    const Json &result = messages->back()["result"];
    // In the protocol 2 is incremental sync: a change may carry a range and its new text instead
    // of the whole document.
    EXPECT_EQ(result["capabilities"]["textDocumentSync"]["change"], 2);
    EXPECT_EQ(result["capabilities"]["textDocumentSync"]["openClose"], true);
    EXPECT_EQ(result["serverInfo"]["name"], "tolv-doc");
}

} // namespace
} // namespace tolv::testing
