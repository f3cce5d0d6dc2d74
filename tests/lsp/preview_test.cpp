// "tolv/preview": the page of the editor's text is the page tolv-preview makes of the same text
// saved in the same file (nonces aside), and it follows changes that were never saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "../cli/run_program.h"
#include "server_process.h"

namespace tolv::testing {
namespace {

namespace fs = std::filesystem;

// Each page carries a fresh random nonce.
std::string withoutNonces(const std::string &page)
{
    static const std::regex nonce("nonce(-|=\")[0-9a-fA-F]+");
    return std::regex_replace(page, nonce, "nonce$1N");
}

Json previewOf(ServerProcess &server, int id, const std::string &uri)
{
    server.send(request(id, "tolv/preview", {{"textDocument", {{"uri", uri}}}}));
    const auto messages = server.until(id);
    return messages ? messages->back() : Json();
}

TEST(LspPreview, ThePageIsTolvPreviewsAndFollowsTheEditor)
{
    const fs::path folder =
        fs::temp_directory_path() / ("tolv-lsp-preview-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "my notes.md";
    const std::string text =
        "Title: Notes\n\n# Heading\n\nSome *text*, a {++change++}, math $x^2$ and\n"
        "<meta http-equiv=\"refresh\" content=\"0\"> ![local](picture.png)\n";
    std::ofstream(file, std::ios::binary) << text;
    const ProgramRun host =
        run_program(std::string(TOLV_BINARY_DIR) + "/bin/tolv-preview", {file.string()});
    ASSERT_EQ(host.status, 0) << host.err;

    ServerProcess server;
    ASSERT_TRUE(server.initialize());
    const std::string uri = "file://" + (folder / "my%20notes.md").string();
    server.send(notification(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", uri}, {"languageId", "markdown"}, {"version", 1}, {"text", text}}}}));
    const Json answer = previewOf(server, 1, uri);
    ASSERT_TRUE(answer.contains("result")) << answer.dump();
    const std::string page = answer["result"]["html"];
    EXPECT_EQ(withoutNonces(page), withoutNonces(host.out));
    // What makes it the preview's page, so that the two cannot agree by being empty.
    EXPECT_NE(page.find("<base href=\"file://" + (folder / "my%20notes.md").string() + "\""),
              std::string::npos);
    EXPECT_NE(page.find("Content-Security-Policy"), std::string::npos);
    EXPECT_NE(page.find("http&#45;equiv"), std::string::npos);
    EXPECT_NE(page.find("<ins"), std::string::npos);

    // An unsaved change (an incremental one, then a whole text) shows in the next page.
    server.send(
        notification("textDocument/didChange",
                     {{"textDocument", {{"uri", uri}, {"version", 2}}},
                      {"contentChanges", Json::array({{{"range",
                                                        {{"start", {{"line", 2}, {"character", 2}}},
                                                         {"end", {{"line", 2}, {"character", 9}}}}},
                                                       {"text", "Edited heading"}}})}}));
    std::string edited = previewOf(server, 2, uri)["result"]["html"];
    EXPECT_NE(edited.find(">Edited heading</h1>"), std::string::npos) << edited;
    server.send(
        notification("textDocument/didChange",
                     {{"textDocument", {{"uri", uri}, {"version", 3}}},
                      {"contentChanges", Json::array({{{"text", "Only *this* now.\n"}}})}}));
    edited = previewOf(server, 3, uri)["result"]["html"];
    EXPECT_NE(edited.find("<p>Only <em>this</em> now.</p>"), std::string::npos) << edited;
    EXPECT_EQ(edited.find("Heading"), std::string::npos);

    // A document that is not open, and params that name none.
    EXPECT_EQ(previewOf(server, 4, "file:///not/open.md")["error"]["code"], -32602);
    server.send(request(5, "tolv/preview", {{"uri", uri}}));
    const auto wrong = server.until(5);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->back()["error"]["code"], -32602);
    fs::remove_all(folder);
}

} // namespace
} // namespace tolv::testing
