// The diagnostics of a small document that holds each kind once (and the look-alikes that are
// no fault), and of a conversion that gives up.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <tuple>
#include <vector>

#include "lsp/diagnostics.h"
#include "lsp/open_document.h"
#include "server_process.h"

namespace tolv::testing {
namespace {

// A server process is started for each test, given one document through didOpen, and its published
// diagnostics are compared with a complete list of positions, codes and severities. Since the
// whole list must match, an extra diagnostic fails as surely as a missing one, which is how the
// look-alikes are tested. openAndWait() does the exchange and found() reduces the JSON to sortable
// tuples. The server must be initialised before the document is sent.
const std::string kUri = "file:///tmp/diagnostics.md";

// Line numbers below count from 0.
const char kDocument[] =
    "# Introduction [intro]\n"                                                    // 0
    "\n"                                                                          // 1
    "See [the intro][intro], [Introduction][], [the table][Prices], ![p][pic].\n" // 2
    "Missing: [text][nowhere], [#nobook], [^gone]; found: [^n1], [#book].\n"      // 3
    "No faults: [plain brackets], [^an inline note], `[a][b]`, [a](http://x).\n"  // 4
    "\n"                                                                          // 5
    "* in a list [x][nolabel]\n"                                                  // 6
    "\n"                                                                          // 7
    "| a | b |\n"                                                                 // 8
    "|---|---|\n"                                                                 // 9
    "| 1 | 2 |\n"                                                                 // 10
    "[Prices]\n"                                                                  // 11
    "\n"                                                                          // 12
    "## Introduction [intro]\n"                                                   // 13
    "\n"                                                                          // 14
    "[pic]: picture.png\n"                                                        // 15
    "[^n1]: A note.\n"                                                            // 16
    "[#book]: A book.\n"                                                          // 17
    "[^n1]: The same label again.\n"                                              // 18
    "\n"                                                                          // 19
    "An {++ addition never closed, and a {~~ substitution.\n";                    // 20

using Found = std::tuple<int, int, std::string, int>; // line, character, code, severity

std::vector<Found> found(const Json &diagnostics)
{
    std::vector<Found> out;
    for (const Json &d : diagnostics)
        out.emplace_back(d["range"]["start"]["line"], d["range"]["start"]["character"], d["code"],
                         d["severity"]);
    std::sort(out.begin(), out.end());
    return out;
}

Json openAndWait(ServerProcess &server, const std::string &text)
{
    server.send(notification(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", kUri}, {"languageId", "markdown"}, {"version", 1}, {"text", text}}}}));
    const auto messages = server.untilMessage(
        [](const Json &m) { return m.value("method", "") == "textDocument/publishDiagnostics"; });
    return messages ? messages->back()["params"] : Json();
}

TEST(LspDiagnostics, EachKindOnceAndNoLookAlikes)
{
    ServerProcess server;
    ASSERT_TRUE(server.initialize());
    const Json published = openAndWait(server, kDocument);
    ASSERT_TRUE(published.is_object());
    const std::vector<Found> expected = {
        {3, 9, "unresolved-reference", 2},  // [text][nowhere]
        {3, 26, "unresolved-reference", 2}, // [#nobook]
        {3, 37, "unresolved-reference", 2}, // [^gone]
        {6, 12, "unresolved-reference", 2}, // inside the list item
        {13, 0, "duplicate-label", 2},      // the second heading labelled intro
        {15, 0, "missing-file", 2},         // [pic]: picture.png, which is not beside it
        {18, 0, "duplicate-label", 2},      // the second [^n1]:
        {20, 3, "unclosed-critic-mark", 1}, {20, 36, "unclosed-critic-mark", 1},
    };
    EXPECT_EQ(found(published["diagnostics"]), expected) << published.dump(1);
    // A duplicate names the first place that gives the label.
    for (const Json &d : published["diagnostics"]) {
        if (d["code"] != "duplicate-label" || d["range"]["start"]["line"] != 13) continue;
        ASSERT_EQ(d["relatedInformation"].size(), 1u);
        EXPECT_EQ(d["relatedInformation"][0]["location"]["range"]["start"]["line"], 0);
    }
}

// A note's continuation lines are indented; the references on them are read where they stand
// in the source, so that those that resolve are no fault and the one that does not is marked
// at its own place.
TEST(LspDiagnostics, ReferencesOnANoteContinuationLineStandWhereTheSourceHasThem)
{
    ServerProcess server;
    ASSERT_TRUE(server.initialize());
    const Json published = openAndWait(server,
                                       "Text with a note.[^n1]\n"                               // 0
                                       "\n"                                                     // 1
                                       "[^n1]: The first line of the note,\n"                   // 2
                                       "    continued with [#Knuth1] and [a link][ref],\n"      // 3
                                       "    then [one][missing].\n"                             // 4
                                       "\n"                                                     // 5
                                       "    A second paragraph with [#Knuth1] and [#nobook].\n" // 6
                                       "\n"                                                     // 7
                                       "[#Knuth1]: Knuth, The Art.\n"                           // 8
                                       "\n"                                                     // 9
                                       "[ref]: http://example.com\n"); // 10
    ASSERT_TRUE(published.is_object());
    const std::vector<Found> expected = {{4, 9, "unresolved-reference", 2},
                                         {6, 42, "unresolved-reference", 2}};
    EXPECT_EQ(found(published["diagnostics"]), expected) << published.dump(1);
    for (const Json &d : published["diagnostics"])
        EXPECT_EQ(d["range"]["end"]["character"].get<int>() -
                      d["range"]["start"]["character"].get<int>(),
                  d["range"]["start"]["line"] == 4 ? 14 : 9)
            << d.dump();
}

// What resolves is what the converter resolves: a definition indented up to three spaces
// counts, one inside a list item does not (the converter shows that reference as text).
TEST(LspDiagnostics, DefinitionsCountWhereTheConverterTakesThem)
{
    const struct {
        const char *text;
        std::vector<Found> expected;
    } cases[] = {
        {"   [w]: http://w.example\n\nSee [d][w] and[^n].\n\n  [^n]: A note.\n", {}},
        {"* item\n\n    [x]: http://x.example\n\nSee [a][x].\n",
         {{4, 4, "unresolved-reference", 2}}},
        {"# Part\n\nSee [a][y].\n\n[y]: http://y.example\n", {}},
        // Two definitions of one label, the second indented, are a duplicate.
        {"[z]: http://one\n\n [z]: http://two\n", {{2, 1, "duplicate-label", 2}}},
        // A glossary entry defines its label where it stands: its reference resolves, and the
        // note after it is no second definition of that note.
        {"See[^g] and[^f].\n\n[^g]: glossary: term (sort)\n    The definition.\n\n"
         "[^f]: A note.\n",
         {}},
    };
    for (const auto &c : cases) {
        cli::lsp::OpenDocument document("file:///resolve.md", 1, platform::fromUTF8(c.text));
        const Json diagnostics = cli::lsp::documentDiagnostics(document);
        EXPECT_EQ(found(diagnostics), c.expected) << c.text << diagnostics.dump(1);
    }
}

// A Critic mark that runs across a heading or a blank line is a warning on its opener, naming
// the lines it takes in; one inside a paragraph is none.
TEST(LspDiagnostics, CriticMarksAcrossBlocksAreWarnedOf)
{
    const struct {
        const char *text;
        std::vector<Found> expected;
        const char *message; // a part of the warning's message, or nullptr
    } cases[] = {
        {"A {++ stray opener.\n\n# Heading\n\nMore {++real++} text.\n",
         {{0, 2, "critic-mark-across-blocks", 2}},
         "runs from line 1 to line 5, across a heading (line 3)"},
        {"one {++two\n\nthree++} four\n",
         {{0, 4, "critic-mark-across-blocks", 2}},
         "a blank line (line 2)"},
        {"a {>>note\n   \nmore<<}\n", {{0, 2, "critic-mark-across-blocks", 2}}, nullptr},
        {"a {~~b\r\n\r\nc~>d~~}\r\n", {{0, 2, "critic-mark-across-blocks", 2}}, nullptr},
        {"one {++two\nthree++} four\n", {}, nullptr},
        {"# Title {++ add ++}\n\ntext {--x--}\n", {}, nullptr},
    };
    for (const auto &c : cases) {
        cli::lsp::OpenDocument document("file:///critic.md", 1, platform::fromUTF8(c.text));
        const Json diagnostics = cli::lsp::documentDiagnostics(document);
        EXPECT_EQ(found(diagnostics), c.expected) << c.text << diagnostics.dump(1);
        if (!c.message || diagnostics.empty()) continue;
        EXPECT_NE(diagnostics[0]["message"].get<std::string>().find(c.message), std::string::npos)
            << diagnostics[0]["message"];
        // The closer it runs to stands beside it.
        EXPECT_EQ(diagnostics[0]["relatedInformation"].size(), 1u);
    }
}

// A client that asks for diagnostics (textDocument/diagnostic) gets those the server
// publishes, "unchanged" while the text is the one its resultId names, and a full report
// again for other text, even at a version it had before (a document closed and opened again).
TEST(LspDiagnostics, PulledDiagnosticsAreThePublishedOnes)
{
    ServerProcess server;
    server.send(request(1, "initialize", {{"capabilities", Json::object()}}));
    const auto initialized = server.until(1);
    ASSERT_TRUE(initialized);
    EXPECT_EQ(initialized
                  ->back()["result"]["capabilities"]["diagnosticProvider"]["interFileDependencies"],
              true);
    server.send(notification("initialized"));
    const Json published = openAndWait(server, kDocument);
    ASSERT_TRUE(published.is_object());

    int id = 2;
    auto pull = [&](const Json &previous) {
        Json params = {{"textDocument", {{"uri", kUri}}}};
        if (!previous.is_null()) params["previousResultId"] = previous;
        server.send(request(id, "textDocument/diagnostic", params));
        const auto messages = server.until(id++);
        return messages ? messages->back()["result"] : Json();
    };
    const Json full = pull(Json());
    ASSERT_EQ(full["kind"], "full") << full.dump();
    EXPECT_EQ(full["items"], published["diagnostics"]);
    const Json unchanged = pull(full["resultId"]);
    EXPECT_EQ(unchanged["kind"], "unchanged") << unchanged.dump();
    EXPECT_EQ(unchanged["resultId"], full["resultId"]);
    EXPECT_FALSE(unchanged.contains("items"));

    server.send(notification("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}}));
    openAndWait(server, "A clean paragraph.\n");
    const Json reopened = pull(full["resultId"]);
    EXPECT_EQ(reopened["kind"], "full") << reopened.dump();
    EXPECT_EQ(reopened["items"], Json::array());
    EXPECT_NE(reopened["resultId"], full["resultId"]);
}

// A client that says it pulls diagnostics gets none pushed (it would show each twice); one
// that does not say so gets them pushed, in the same exchange.
TEST(LspDiagnostics, AClientThatPullsGetsNonePushed)
{
    for (const bool pulls : {false, true}) {
        ServerProcess server;
        Json capabilities = Json::object();
        if (pulls) capabilities["textDocument"]["diagnostic"] = Json::object();
        server.send(request(1, "initialize", {{"capabilities", capabilities}}));
        ASSERT_TRUE(server.until(1));
        server.send(notification("initialized"));
        server.send(notification("textDocument/didOpen", {{"textDocument",
                                                           {{"uri", kUri},
                                                            {"languageId", "markdown"},
                                                            {"version", 1},
                                                            {"text", "An {++ open mark.\n"}}}}));
        server.send(request(2, "textDocument/diagnostic", {{"textDocument", {{"uri", kUri}}}}));
        auto messages = server.until(2);
        ASSERT_TRUE(messages);
        EXPECT_EQ(messages->back()["result"]["items"].size(), 1u) << pulls;
        // Diagnostics are published once the input is idle, here after the answer. The pushing
        // client's come within the bound of any answer; the pulling client is given a second
        // (the other test of an absence, after shutdown, waits as long).
        const auto isPush = [](const Json &m) {
            return m.value("method", "") == "textDocument/publishDiagnostics";
        };
        if (!pulls)
            EXPECT_TRUE(!diagnosticsIn(*messages).empty() || server.untilMessage(isPush));
        else
            EXPECT_FALSE(!diagnosticsIn(*messages).empty() || server.untilMessage(isPush, 1000));
    }
}

// TOLV_PARSE_TIME_FACTOR=0 gives every conversion a budget that has passed.
TEST(LspDiagnostics, AConversionThatGivesUpIsReported)
{
    ServerProcess server("", {"TOLV_PARSE_TIME_FACTOR=0"});
    ASSERT_TRUE(server.initialize());
    const Json published = openAndWait(server, "Some [text] and *emphasis* {++ open.\n");
    ASSERT_TRUE(published.is_object());
    const std::vector<Found> expected = {{0, 0, "conversion-gave-up", 2},
                                         {0, 27, "unclosed-critic-mark", 1}};
    EXPECT_EQ(found(published["diagnostics"]), expected) << published.dump(1);
}

} // namespace
} // namespace tolv::testing
