// workspace.h — the files of the folders the client opened, as the requests see them: the
// open documents by their buffers (what the person sees, saved or not) over the index's
// summaries of the files on disk (file_index.h). The summary of an open document is made on
// the first request after each change and kept for its version (every change gives a new
// one; an opening forgets the old summary, since a reopened document counts again).
//
// Files that a merge index includes are one document for their labels, as the merge makes
// them one text: a reference in one chapter reaches a definition in another
// (mergeCompanions).
#ifndef TOLV_LSP_WORKSPACE_WORKSPACE_H
#define TOLV_LSP_WORKSPACE_WORKSPACE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsp/lsp_protocol.h"
#include "lsp/open_document.h"
#include "lsp/workspace/file_index.h"
#include "lsp/workspace/file_summary.h"

namespace tolv::cli::lsp::workspace {

class Workspace {
public:
    using OpenDocuments = std::map<std::string, OpenDocument>; // by URI

    explicit Workspace(OpenDocuments &documents, IndexLimits limits = IndexLimits())
        : documents_(documents), index_(limits)
    {
    }

    FileIndex &index() { return index_; }
    const FileIndex &index() const { return index_; }

    // The folders of initialize's params (workspaceFolders, else rootUri, else rootPath),
    // indexed from now on in the background.
    void openFolders(const Json &initializeParams, FileIndex::Warn warn = {});

    // The open document params.textDocument.uri names; RequestError(kInvalidParams) if none.
    OpenDocument &documentNamedBy(const Json &params);
    OpenDocument *findDocument(const std::string &uri);

    // The file a URI names, links resolved (as the index keys its files); empty for no file.
    static std::string pathOf(const std::string &uri);
    // The URI to name a file by: the open document's own, else the file's URI.
    std::string uriOf(const std::string &path) const;

    std::shared_ptr<const FileSummary> summaryOf(OpenDocument &document);
    // The file at `path`: its open document's summary, else the index's; null when neither.
    std::shared_ptr<const FileSummary> fileAt(const std::string &path);
    // Every file: the index's, each open one from its buffer, and open documents that lie
    // outside the folders.
    std::vector<std::shared_ptr<const FileSummary>> files();
    // The files whose links reach `path` (open documents' buffers counted), `path` left out.
    std::vector<std::shared_ptr<const FileSummary>> linkersOf(const std::string &path);
    // The other files of every merge index that includes `path`.
    std::vector<std::shared_ptr<const FileSummary>> mergeCompanions(const std::string &path);

    // A document closed or saved, or a file the client's watcher reports changed: the index
    // reads it again (a closed buffer's unsaved text is no longer what the file says).
    void fileChanged(const std::string &uri);
    // A document opened (again: its versions may start over) or closed: its summary goes.
    void forgetDocument(const std::string &uri) { openSummaries_.erase(uri); }

private:
    struct Cached {
        int64_t version;
        std::shared_ptr<const FileSummary> summary;
    };
    OpenDocuments &documents_;
    FileIndex index_;
    std::map<std::string, Cached> openSummaries_; // by URI
};

} // namespace tolv::cli::lsp::workspace

#endif
