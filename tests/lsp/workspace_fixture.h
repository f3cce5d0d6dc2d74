// workspace_fixture.h — a workspace of files on disk for the workspace features' tests: a
// fresh folder holding the given files, indexed (the test waits for the index), documents
// opened from literal text with the cursor written as "‸", and WorkspaceEdits applied back.
#ifndef TOLV_TESTS_LSP_WORKSPACE_FIXTURE_H
#define TOLV_TESTS_LSP_WORKSPACE_FIXTURE_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "document/file_url.h"
#include "lsp/features/workspace_handlers.h"
#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp::testing {

class WorkspaceFixture {
public:
    // Files by name (relative paths; folders are made).
    explicit WorkspaceFixture(const std::map<std::string, std::string> &files,
                              workspace::IndexLimits limits = workspace::IndexLimits())
        : workspace_(open_, limits)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolv-workspace-XXXXXX").string();
        folder_ = std::filesystem::canonical(::mkdtemp(pattern.data()));
        for (const auto &[name, text] : files) write(name, text);
    }
    ~WorkspaceFixture()
    {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    void write(const std::string &name, const std::string &text)
    {
        std::filesystem::create_directories((folder_ / name).parent_path());
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // Indexes the folder and waits until the index is done.
    void index(workspace::FileIndex::Warn warn = {})
    {
        workspace_.openFolders(Json{{"rootUri", fileURLForPath(folder_.string())}}, warn);
        workspace_.index().waitUntilIdle();
    }

    Workspace &workspace() { return workspace_; }
    const std::filesystem::path &folder() const { return folder_; }
    std::string path(const std::string &name) const { return (folder_ / name).string(); }
    std::string uri(const std::string &name) const { return fileURLForPath(path(name)); }

    // Opens the file `name` with the text (the cursor "‸" taken out; the file on disk is
    // left as it was); the params of a request at the cursor.
    Json open(const std::string &name, const std::string &marked)
    {
        const std::string caret = "\u2038";
        const size_t at = marked.find(caret);
        std::string text = marked;
        if (at != std::string::npos) text.erase(at, caret.size());
        OpenDocument document(uri(name), 1, platform::fromUTF8(text));
        const Json where = document.positionOf(static_cast<int64_t>(
            platform::fromUTF8(marked.substr(0, at == std::string::npos ? 0 : at)).size()));
        workspace_.forgetDocument(uri(name));
        open_.insert_or_assign(uri(name), std::move(document));
        return {{"textDocument", {{"uri", uri(name)}}}, {"position", where}};
    }

    // The text of file `name` after the WorkspaceEdit: the open document's or the file's.
    std::string edited(const std::string &name, const Json &workspaceEdit)
    {
        std::string text;
        if (const auto found = open_.find(uri(name)); found != open_.end()) {
            text = platform::toUTF8(found->second.text());
        } else {
            std::ifstream in(folder_ / name, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        const Json &changes = workspaceEdit["changes"];
        if (!changes.contains(uri(name))) return text;
        const OpenDocument document(uri(name), 1, platform::fromUTF8(text));
        return applyTextEdits(document, changes[uri(name)]).value_or("(edits overlap)");
    }

    // "name line:character-line:character" of a Location, the name relative to the folder.
    std::string where(const Json &location) const
    {
        const std::string path = pathForFileURL(location["uri"].get<std::string>());
        return std::filesystem::path(path).lexically_relative(folder_).string() + " " +
               rangeText(location["range"]);
    }

private:
    std::filesystem::path folder_;
    std::map<std::string, OpenDocument> open_;
    Workspace workspace_;
};

} // namespace tolv::cli::lsp::testing

#endif
