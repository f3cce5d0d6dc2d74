// The workspace at the protocol level: the folder of "initialize" indexed, a client that offers
// to watch files asked to watch the Markdown ones, and a change it reports read again; a
// client that offers nothing has a saved document read again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "document/file_url.h"
#include "server_process.h"

namespace tolv::testing {
namespace {

namespace fs = std::filesystem;

struct Folder {
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "tolv-lsp-workspace-XXXXXX").string();
        path = fs::canonical(::mkdtemp(pattern.data()));
    }
    ~Folder()
    {
        std::error_code error;
        fs::remove_all(path, error);
    }
    void write(const std::string &name, const std::string &text)
    {
        std::ofstream(path / name, std::ios::binary) << text;
    }
    std::string uri(const std::string &name = "") const
    {
        return fileURLForPath((name.empty() ? path : path / name).string());
    }
    fs::path path;
};

// The index works in the background: a test asks again, a while apart, until the answer is
// the one it waits for (at most kPolls times: a failure guard, not a measure).
constexpr int kPolls = 1000;
constexpr useconds_t kPollPause = 10000;

std::vector<std::string> symbolNames(ServerProcess &server, int id, const std::string &query)
{
    if (id % kPolls != 0) ::usleep(kPollPause);
    server.send(request(id, "workspace/symbol", {{"query", query}}));
    const auto messages = server.until(id);
    std::vector<std::string> names;
    if (messages)
        for (const Json &symbol : messages->back()["result"]) names.push_back(symbol["name"]);
    return names;
}

TEST(LspWorkspace, AWatchingClientIsAskedToWatchAndReportsAChange)
{
    Folder folder;
    folder.write("first.md", "# First heading\n");
    ServerProcess server;
    Json capabilities;
    capabilities["workspace"]["didChangeWatchedFiles"]["dynamicRegistration"] = true;
    server.send(
        request(1, "initialize", {{"rootUri", folder.uri()}, {"capabilities", capabilities}}));
    const auto initialized = server.until(1);
    ASSERT_TRUE(initialized);
    EXPECT_TRUE(initialized->back()["result"]["capabilities"]["workspaceSymbolProvider"]);
    EXPECT_TRUE(initialized->back()["result"]["capabilities"]["renameProvider"]["prepareProvider"]);
    server.send(notification("initialized"));
    const auto registration = server.untilMessage(
        [](const Json &m) { return m.value("method", "") == "client/registerCapability"; });
    ASSERT_TRUE(registration);
    const Json &asked = registration->back();
    EXPECT_EQ(asked["params"]["registrations"][0]["method"], "workspace/didChangeWatchedFiles");
    // The client's answer to our request is taken quietly.
    server.send({{"jsonrpc", "2.0"}, {"id", asked["id"]}, {"result", nullptr}});

    // The index is read in the background: ask until it has the file.
    std::vector<std::string> names;
    for (int id = 2; id < kPolls && names.empty(); ++id) names = symbolNames(server, id, "first");
    EXPECT_EQ(names, std::vector<std::string>{"First heading"});

    folder.write("second.md", "# Second heading\n");
    server.send(notification(
        "workspace/didChangeWatchedFiles",
        {{"changes", Json::array({{{"uri", folder.uri("second.md")}, {"type", 1}}})}}));
    names.clear();
    for (int id = kPolls; id < 2 * kPolls && names.empty(); ++id)
        names = symbolNames(server, id, "second");
    EXPECT_EQ(names, std::vector<std::string>{"Second heading"});
    server.send(request(3 * kPolls, "shutdown"));
    ASSERT_TRUE(server.until(3 * kPolls));
    server.send(notification("exit"));
    EXPECT_EQ(server.wait(), 0);
    EXPECT_EQ(server.standardError().find("refused"), std::string::npos) << server.standardError();
}

// A client that watches nothing: a document saved is read again, and once it is closed its
// file is what the workspace knows (not its last buffer).
TEST(LspWorkspace, WithoutAWatcherASavedDocumentIsReadAgain)
{
    Folder folder;
    folder.write("doc.md", "# Old title\n");
    ServerProcess server;
    server.send(
        request(1, "initialize", {{"rootUri", folder.uri()}, {"capabilities", Json::object()}}));
    ASSERT_TRUE(server.until(1));
    server.send(notification("initialized"));
    const std::vector<std::string> old = {"Old title"};
    std::vector<std::string> names;
    for (int id = 2; id < kPolls && names != old; ++id) names = symbolNames(server, id, "title");
    ASSERT_EQ(names, old);
    server.send(notification("textDocument/didOpen", {{"textDocument",
                                                       {{"uri", folder.uri("doc.md")},
                                                        {"languageId", "markdown"},
                                                        {"version", 1},
                                                        {"text", "# New title\n"}}}}));
    folder.write("doc.md", "# New title\n");
    server.send(
        notification("textDocument/didSave", {{"textDocument", {{"uri", folder.uri("doc.md")}}}}));
    server.send(
        notification("textDocument/didClose", {{"textDocument", {{"uri", folder.uri("doc.md")}}}}));
    const std::vector<std::string> saved = {"New title"};
    for (int id = kPolls; id < 2 * kPolls && names != saved; ++id)
        names = symbolNames(server, id, "title");
    EXPECT_EQ(names, saved);
    server.send(request(3 * kPolls, "shutdown"));
    ASSERT_TRUE(server.until(3 * kPolls));
    server.send(notification("exit"));
    EXPECT_EQ(server.wait(), 0);
}

} // namespace
} // namespace tolv::testing
