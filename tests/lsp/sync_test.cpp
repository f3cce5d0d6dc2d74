// The server's copy of the editor's text: whole and incremental changes (UTF-16 positions,
// several changes in one notification), changes that do not fit, a storm of changes answered
// by one diagnostics run, and a 20 MB document. The text is read back through the positions of
// the diagnostics an unclosed Critic mark gets.
#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

#include "server_process.h"

namespace tolv::testing {
namespace {

const std::string kUri = "file:///tmp/sync.md";

Json position(int line, int character)
{
    return Json{{"line", line}, {"character", character}};
}
Json range(int line, int character, int endLine, int endCharacter)
{
    return Json{{"start", position(line, character)}, {"end", position(endLine, endCharacter)}};
}
Json edit(Json where, const std::string &text)
{
    return Json{{"range", where}, {"text", text}};
}

Json didOpen(const std::string &text, int version = 1)
{
    return notification(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", kUri}, {"languageId", "markdown"}, {"version", version}, {"text", text}}}});
}

Json didChange(int version, Json changes)
{
    return notification("textDocument/didChange",
                        {{"textDocument", {{"uri", kUri}, {"version", version}}},
                         {"contentChanges", std::move(changes)}});
}

// The diagnostics published for `version`, as the ranges of their starts and ends.
std::vector<Json> rangesPublishedFor(ServerProcess &server, int version)
{
    const auto messages = server.untilMessage([version](const Json &message) {
        return message.value("method", "") == "textDocument/publishDiagnostics" &&
               message["params"].value("version", -1) == version;
    });
    if (!messages) return {Json("no diagnostics for version " + std::to_string(version))};
    std::vector<Json> ranges;
    for (const Json &diagnostic : messages->back()["params"]["diagnostics"])
        ranges.push_back(diagnostic["range"]);
    return ranges;
}

bool warnedOfDroppedChange(ServerProcess &server)
{
    const auto messages = server.untilMessage(
        [](const Json &message) { return message.value("method", "") == "window/showMessage"; });
    return messages && messages->back()["params"]["message"].get<std::string>().find("dropped") !=
                           std::string::npos;
}

TEST(LspSync, WholeAndIncrementalChangesKeepTheText)
{
    ServerProcess server;
    ASSERT_TRUE(server.initialize());
    // An emoji is two UTF-16 units: the mark after it starts at character 2.
    server.send(didOpen("first line\n\xF0\x9F\x98\x80 second\n"));
    EXPECT_EQ(rangesPublishedFor(server, 1), std::vector<Json>{});

    server.send(didChange(2, Json::array({edit(range(1, 2, 1, 2), "{==")})));
    EXPECT_EQ(rangesPublishedFor(server, 2), std::vector<Json>{range(1, 2, 1, 5)});

    // Changes in one notification apply in order, each to the text the one before left.
    server.send(
        didChange(3, Json::array({edit(range(0, 0, 0, 0), "{++ "), edit(range(0, 0, 0, 4), ""),
                                  edit(range(0, 5, 1, 0), "\n{--\n")})));
    EXPECT_EQ(rangesPublishedFor(server, 3),
              (std::vector<Json>{range(1, 0, 1, 3), range(2, 2, 2, 5)}));

    // A whole text, with CRLF line ends.
    server.send(didChange(4, Json::array({{{"text", "a\r\nb {>> c"}}})));
    EXPECT_EQ(rangesPublishedFor(server, 4), std::vector<Json>{range(1, 2, 1, 5)});

    // A change past the end, and a notification whose second change does not fit: both are
    // dropped whole, the person is told, and the text stays version 4's.
    server.send(didChange(5, Json::array({edit(range(7, 0, 7, 1), "x")})));
    EXPECT_TRUE(warnedOfDroppedChange(server));
    server.send(
        didChange(6, Json::array({edit(range(0, 0, 0, 0), "{~~"), edit(range(0, 3, 0, 0), "")})));
    EXPECT_TRUE(warnedOfDroppedChange(server));
    server.send(didChange(7, Json::array({edit(range(1, 0, 1, 0), "xy")})));
    EXPECT_EQ(rangesPublishedFor(server, 7), std::vector<Json>{range(1, 4, 1, 7)});

    // Closing clears what was published.
    server.send(notification("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}}));
    const auto cleared = server.untilMessage([](const Json &message) {
        return message.value("method", "") == "textDocument/publishDiagnostics";
    });
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->back()["params"]["diagnostics"], Json::array());
    server.send(request(9, "shutdown"));
    server.send(notification("exit"));
    EXPECT_EQ(server.wait(), 0);
}

// Two thousand keystrokes that reach the server at once make one diagnostics run, for the last
// version, and none for the versions between.
TEST(LspSync, AStormOfChangesIsDiagnosedOnceForItsLastText)
{
    const int kChanges = 2000;
    std::string storm = framed(request(0, "initialize")) + framed(notification("initialized")) +
                        framed(didOpen(""));
    for (int i = 0; i < kChanges - 1; ++i)
        storm += framed(didChange(i + 2, Json::array({edit(range(0, i, 0, i), "a")})));
    storm += framed(didChange(kChanges + 1,
                              Json::array({edit(range(0, kChanges - 1, 0, kChanges - 1), "{++")})));
    ServerProcess server(storm);
    ASSERT_TRUE(server.started());
    // The first diagnostics to come are those of the last version.
    const auto first = server.untilMessage([](const Json &message) {
        return message.value("method", "") == "textDocument/publishDiagnostics";
    });
    ASSERT_TRUE(first);
    const Json &published = first->back()["params"];
    EXPECT_EQ(published["version"], kChanges + 1);
    ASSERT_EQ(published["diagnostics"].size(), 1u);
    EXPECT_EQ(published["diagnostics"][0]["range"], range(0, kChanges - 1, 0, kChanges + 2));
    // And no others follow.
    server.send(request(1, "tolv/no-such-method"));
    const auto rest = server.until(1);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(diagnosticsIn(*rest).empty());
}

// A request the client cancels before its turn comes is answered RequestCancelled, not worked
// on; one whose cancellation comes after its answer (or names no waiting request) is answered
// as usual, and the session goes on.
TEST(LspSync, ARequestCancelledWhileItWaitsIsAnsweredCancelled)
{
    const Json symbols = {{"textDocument", {{"uri", kUri}}}};
    std::string input = framed(request(0, "initialize")) + framed(notification("initialized")) +
                        framed(didOpen("# One\n\n# Two\n"));
    input += framed(request(1, "textDocument/documentSymbol", symbols));
    input += framed(request(2, "textDocument/documentSymbol", symbols));
    input += framed(notification("$/cancelRequest", {{"id", 2}}));
    input += framed(notification("$/cancelRequest", {{"id", 77}}));
    input += framed(request(3, "textDocument/documentSymbol", symbols));
    ServerProcess server(input);
    ASSERT_TRUE(server.started());
    const auto messages = server.until(3);
    ASSERT_TRUE(messages);
    std::map<int, Json> answers;
    for (const Json &message : *messages)
        if (message.contains("id") && message["id"].is_number()) answers[message["id"]] = message;
    ASSERT_EQ(answers.count(2), 1u);
    EXPECT_EQ(answers[2]["error"]["code"], -32800) << answers[2].dump();
    for (const int id : {1, 3}) {
        ASSERT_EQ(answers.count(id), 1u) << id;
        EXPECT_EQ(answers[id]["result"].size(), 2u) << answers[id].dump();
    }
}

TEST(LspSync, ATwentyMegabyteDocumentOpensAndChanges)
{
    const std::string paragraph =
        "Words and more words, with *emphasis* and a [link](http://example.com).\n\n";
    std::string text = "# Large\n\n";
    int lines = 2; // the heading and a blank line, then two lines a paragraph
    for (; text.size() < 20'000'000; lines += 2) text += paragraph;
    text += "{++";
    ServerProcess server;
    ASSERT_TRUE(server.initialize());
    server.send(didOpen(text));
    EXPECT_EQ(rangesPublishedFor(server, 1), std::vector<Json>{range(lines, 0, lines, 3)});
    server.send(didChange(2, Json::array({edit(range(lines, 0, lines, 3), "The end.")})));
    EXPECT_EQ(rangesPublishedFor(server, 2), std::vector<Json>{});
    // And it answers requests: its one heading as a symbol.
    server.send(request(1, "textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}}));
    const auto symbols = server.until(1);
    ASSERT_TRUE(symbols);
    ASSERT_TRUE(symbols->back().contains("result")) << symbols->back().dump();
    ASSERT_EQ(symbols->back()["result"].size(), 1u);
    EXPECT_EQ(symbols->back()["result"][0]["name"], "Large");
    server.send(request(2, "shutdown"));
    server.send(notification("exit"));
    EXPECT_EQ(server.wait(), 0);
}

} // namespace
} // namespace tolv::testing
