/*
 * Answers questions about files by laying the open documents over the index. Files are matched by
 * the path pathOf gives, so a URI has to go through it before it is compared with an index path or
 * a link's path. summaryOf caches one summary per open URI, and the other lookups go through it
 * for open documents, directly or by way of fileAt. openFolders starts the index, fileChanged
 * refreshes one file in it, and the documents themselves belong to the caller.
 */
#include "lsp/workspace/workspace.h"

#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

#include "document/file_url.h"

namespace tolv::cli::lsp::workspace {

namespace {

void addFolder(const std::string &uri, std::vector<std::string> &folders)
{
    const std::string path = Workspace::pathOf(uri);
    if (!path.empty()) folders.push_back(path);
}

} // namespace

// Each fallback depends on whether a folder was found, not on whether the field was sent: an empty
// workspaceFolders list, or one whose URIs name no files, still lets rootUri be tried, then
// rootPath.
void Workspace::openFolders(const Json &params, FileIndex::Warn warn)
{
    std::vector<std::string> folders;
    if (params.is_object()) {
        const auto named = params.find("workspaceFolders");
        if (named != params.end() && named->is_array()) {
            for (const Json &folder : *named)
                if (folder.is_object() && folder.contains("uri") && folder["uri"].is_string())
                    addFolder(folder["uri"].get<std::string>(), folders);
        }
        const auto root = params.find("rootUri");
        if (folders.empty() && root != params.end() && root->is_string())
            addFolder(root->get<std::string>(), folders);
        const auto rootPath = params.find("rootPath");
        // Made a URL first so that it passes through the same pathOf as the others and gets its
        // links resolved.
        if (folders.empty() && rootPath != params.end() && rootPath->is_string() &&
            !rootPath->get<std::string>().empty())
            addFolder(fileURLForPath(rootPath->get<std::string>()), folders);
    }
    // With no folder the index is not started, and requests are served from the open documents.
    if (!folders.empty()) index_.start(std::move(folders), std::move(warn));
}

OpenDocument &Workspace::documentNamedBy(const Json &params)
{
    const auto document = params.is_object() ? params.find("textDocument") : params.end();
    if (!params.is_object() || document == params.end() || !document->is_object() ||
        !document->contains("uri") || !(*document)["uri"].is_string())
        throw RequestError(kInvalidParams, "params.textDocument.uri must name a document");
    const std::string uri = (*document)["uri"].get<std::string>();
    OpenDocument *open = findDocument(uri);
    if (!open) throw RequestError(kInvalidParams, "the document is not open: " + uri);
    return *open;
}

OpenDocument *Workspace::findDocument(const std::string &uri)
{
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second;
}

// weakly_canonical accepts a path whose last parts do not exist yet, so a file not saved so far
// gets a key too. If resolving fails, the plain path is used.
std::string Workspace::pathOf(const std::string &uri)
{
    const std::string path = pathForFileURL(uri);
    if (path.empty()) return {};
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

std::string Workspace::uriOf(const std::string &path) const
{
    // Compares resolved paths because the client may spell its URI differently from
    // fileURLForPath, and it should get back the spelling it opened the document with.
    for (const auto &[uri, document] : documents_)
        if (pathOf(uri) == path) return uri;
    return fileURLForPath(path);
}

std::shared_ptr<const FileSummary> Workspace::summaryOf(OpenDocument &document)
{
    Cached &cached = openSummaries_[document.uri()];
    // The lookup above creates an empty entry for a new URI, hence the null test. With version 3
    // cached, a document at version 4 is summarized once and later calls at 4 share the result;
    // holders of the old summary keep it alive.
    if (!cached.summary || cached.version != document.version()) {
        cached = {document.version(), std::make_shared<const FileSummary>(summarizeText(
                                          document.uri(), pathOf(document.uri()), document))};
    }
    return cached.summary;
}

std::shared_ptr<const FileSummary> Workspace::fileAt(const std::string &path)
{
    for (auto &[uri, document] : documents_)
        if (pathOf(uri) == path) return summaryOf(document);
    return index_.find(path);
}

std::vector<std::shared_ptr<const FileSummary>> Workspace::files()
{
    std::vector<std::shared_ptr<const FileSummary>> all;
    std::set<std::string> open;
    for (auto &[uri, document] : documents_) {
        all.push_back(summaryOf(document));
        // An open document that is no file is recorded by its URI, so it cannot hide an indexed
        // file.
        open.insert(all.back()->path.empty() ? uri : all.back()->path);
    }
    for (auto &[path, summary] : index_.snapshot())
        if (!open.count(path)) all.push_back(summary);
    return all;
}

std::vector<std::shared_ptr<const FileSummary>> Workspace::linkersOf(const std::string &path)
{
    std::vector<std::shared_ptr<const FileSummary>> found;
    // Seeded with the path itself, so a file that links to itself is not reported.
    std::set<std::string> seen{path};
    auto add = [&](std::shared_ptr<const FileSummary> summary) {
        if (summary && seen.insert(summary->path.empty() ? summary->uri : summary->path).second)
            found.push_back(std::move(summary));
    };
    // The open buffers first: their links are the ones the person sees.
    for (auto &[uri, document] : documents_) {
        auto summary = summaryOf(document);
        for (const FileLink &link : summary->fileLinks)
            if (link.path == path) {
                add(summary);
                break;
            }
    }
    // The index's answer is checked against the current summary: if an open buffer has dropped the
    // link that is still on disk, the file is left out.
    for (const std::string &source : index_.linkersOf(path)) {
        auto summary = fileAt(source);
        if (!summary) continue;
        for (const FileLink &link : summary->fileLinks)
            if (link.path == path) {
                add(summary);
                break;
            }
    }
    return found;
}

std::vector<std::shared_ptr<const FileSummary>> Workspace::mergeCompanions(const std::string &path)
{
    std::vector<std::shared_ptr<const FileSummary>> found;
    if (path.empty()) return found;
    // Gathers merge indexes from the index and from open buffers, so an include typed but not
    // saved already counts. The set drops repeats and fixes the order of the result, which decides
    // who wins a repeated label.
    std::set<std::string> indexes;
    for (const std::string &index : index_.indexesIncluding(path)) indexes.insert(index);
    for (auto &[uri, document] : documents_) {
        const auto summary = summaryOf(document);
        if (std::find(summary->includes.begin(), summary->includes.end(), path) !=
            summary->includes.end())
            indexes.insert(summary->path);
    }
    // For b.md, one merge index listing a.md, b.md and c.md gives a.md and c.md; a second listing
    // c.md and d.md adds only d.md. Files that fileAt does not find are left out.
    std::set<std::string> seen{path};
    for (const std::string &index : indexes) {
        const auto summary = fileAt(index);
        if (!summary) continue;
        for (const std::string &included : summary->includes)
            if (seen.insert(included).second)
                if (auto companion = fileAt(included)) found.push_back(std::move(companion));
    }
    return found;
}

// Only the index is told. The cached summary of an open document stays until its version changes
// or forgetDocument drops it.
void Workspace::fileChanged(const std::string &uri)
{
    const std::string path = pathOf(uri);
    if (path.empty() || !isMarkdownPath(path)) return;
    index_.refresh(path);
}

} // namespace tolv::cli::lsp::workspace
