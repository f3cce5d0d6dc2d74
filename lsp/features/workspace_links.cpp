// The requests of links between the workspace's files, each the single-document answer first:
//   - definition: a link to a file ("[x](other.md)") goes to the file's start, one to a
//     heading ("other.md#part", "#part") to the heading, and a reference to the target that a
//     merge index's other file defines;
//   - completion: in a link's destination, the workspace's files (relative to the document's
//     folder) and, after "#", the ids of the headings of that file (or of this document); after
//     "[", "[^" and "[#" the labels of the document and of its merge companions;
//   - diagnostics: a link to a file that does not exist, or to a heading that the file
//     (indexed or open) does not have, is a warning; a reference that a label of a merge
//     companion reaches is no longer unresolved. A file the index has not read yet is checked
//     for its existence only.
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "document/file_url.h"
#include "lsp/diagnostics.h"
#include "lsp/features/feature_handlers.h"
#include "lsp/features/link_destinations.h"
#include "lsp/features/reference_labels.h"
#include "lsp/features/request_params.h"
#include "lsp/features/workspace_handlers.h"
#include "lsp/workspace/label_symbols.h"
#include "text/labels.h"

namespace tolv::cli::lsp {

namespace {

using namespace workspace;
namespace fs = std::filesystem;

// A destination completion offers at most this many files: a list the person scrolls, and a
// large workspace would send megabytes a keystroke.
constexpr size_t kMaxFileCompletions = 1000;

// CompletionItemKind.File and .Reference.
constexpr int kFileItemKind = 17;
constexpr int kReferenceItemKind = 18;

bool holds(platform::Range range, int64_t offset)
{
    return offset >= range.location && offset < platform::rangeMax(range);
}

// A path from a link may be anything (too long, a loop of links): no answer, no exception.
bool fileExists(const std::string &path)
{
    std::error_code error;
    return fs::exists(path, error);
}

Json fileStart(const std::string &uri)
{
    return {{"uri", uri}, {"range", Span{}.json()}};
}

// The destination typed so far: the text after the last "](" before the cursor on its line,
// when no ")" or blank closes it.
std::optional<int64_t> destinationStart(const OpenDocument &document, int64_t offset)
{
    const platform::Range line = document.lineRange(document.lineOf(offset));
    const platform::StringView before = platform::StringView(document.text())
                                            .substr(static_cast<size_t>(line.location),
                                                    static_cast<size_t>(offset - line.location));
    const size_t open = before.rfind(u"](");
    if (open == platform::StringView::npos) return std::nullopt;
    if (before.find_first_of(u") \t", open + 2) != platform::StringView::npos) return std::nullopt;
    return line.location + static_cast<int64_t>(open) + 2;
}

std::string relativePath(const std::string &path, const std::string &folder)
{
    return fs::path(path).lexically_relative(folder).generic_string();
}

// The labels that a merge index's other files define, after this document's own (completion
// of "[", "[^" and "[#"), each once.
Json withCompanionLabels(Workspace &workspace, OpenDocument &document, int64_t offset, Json list)
{
    const auto bracket =
        openBracketBefore(document.text(), document.lineRange(document.lineOf(offset)), offset);
    if (!bracket) return list;
    const auto group = labelGroupOf(workspace, workspace.summaryOf(document));
    if (group.size() < 2) return list;
    const platform::String &text = document.text();
    const bool closed =
        offset < static_cast<int64_t>(text.size()) && text[static_cast<size_t>(offset)] == u']';
    const Json replaced =
        document.rangeOf(platform::makeRange(bracket->labelStart, offset - bracket->labelStart));
    std::set<std::string> offered;
    for (const Json &item : list["items"]) offered.insert(item["label"].get<std::string>());
    const LabelSpace space = bracket->opener == Opener::Link ? LabelSpace::Link : LabelSpace::Note;
    for (size_t i = 1; i < group.size(); ++i)
        for (const LabelOccurrence &target : group[i]->occurrences) {
            if (target.role == Role::Reference || target.space != space) continue;
            // "[#" names citations, "[^" notes and glossary entries.
            const bool citation = std::string_view(target.kind) == "citation";
            if (space == LabelSpace::Note && citation != (bracket->opener == Opener::Citation))
                continue;
            const std::string label = platform::toUTF8(target.label);
            if (!offered.insert(label).second) continue;
            list["items"].push_back(
                {{"label", label},
                 {"kind", kReferenceItemKind},
                 {"detail",
                  std::string(target.kind) + ", " + fs::path(group[i]->path).filename().string()},
                 {"filterText", label},
                 {"textEdit", {{"range", replaced}, {"newText", closed ? label : label + "]"}}}});
        }
    return list;
}

} // namespace

Json workspaceDefinition(Workspace &workspace, const Json &params)
{
    OpenDocument &document = workspace.documentNamedBy(params);
    Json answer = definition(document, params);
    if (!answer.is_null()) return answer;
    const int64_t offset = positionParam(document, params);
    const auto here = workspace.summaryOf(document);
    for (const FileLink &link : here->fileLinks)
        if (holds(link.whole, offset) && !link.fragment && !link.path.empty())
            return fileExists(link.path) ? fileStart(workspace.uriOf(link.path)) : Json(nullptr);
    const SymbolAtPlace found = symbolAt(workspace, document, offset);
    if (found.symbol)
        return {{"uri", found.symbol->file->uri}, {"range", found.symbol->target.wholeSpan.json()}};
    for (const FileLink &link : here->fileLinks)
        if (holds(link.whole, offset) && !link.path.empty() && fileExists(link.path))
            return fileStart(workspace.uriOf(link.path));
    return nullptr;
}

Json workspaceCompletion(Workspace &workspace, const Json &params)
{
    OpenDocument &document = workspace.documentNamedBy(params);
    const int64_t offset = positionParam(document, params);
    const auto start = destinationStart(document, offset);
    if (!start)
        return withCompanionLabels(workspace, document, offset, completion(document, params));
    const platform::String typed(
        platform::StringView(document.text())
            .substr(static_cast<size_t>(*start), static_cast<size_t>(offset - *start)));
    const auto here = workspace.summaryOf(document);
    Json items = Json::array();
    const size_t hash = typed.find(u'#');
    if (hash != platform::String::npos) {
        // The headings of the file before the "#", or of this document.
        const std::string written = platform::toUTF8(typed.substr(0, hash));
        std::shared_ptr<const FileSummary> target = here;
        if (!written.empty()) {
            if (here->path.empty()) return Json{{"isIncomplete", false}, {"items", items}};
            std::error_code error;
            const auto path = fs::weakly_canonical(
                fs::path(here->path).parent_path() / percentDecoded(written), error);
            target = error ? nullptr : workspace.fileAt(path.string());
        }
        const Json replaced =
            document.rangeOf(platform::makeRange(*start + static_cast<int64_t>(hash) + 1,
                                                 offset - *start - static_cast<int64_t>(hash) - 1));
        if (target)
            for (const HeadingEntry &heading : target->headings) {
                if (heading.id.empty()) continue;
                const std::string id = platform::toUTF8(heading.id);
                items.push_back({{"label", id},
                                 {"kind", kReferenceItemKind},
                                 {"detail", platform::toUTF8(heading.title)},
                                 {"filterText", id},
                                 {"textEdit", {{"range", replaced}, {"newText", id}}}});
            }
        return Json{{"isIncomplete", false}, {"items", items}};
    }
    if (here->path.empty()) return Json{{"isIncomplete", false}, {"items", items}};
    const std::string folder = fs::path(here->path).parent_path().string();
    const Json replaced = document.rangeOf(platform::makeRange(*start, offset - *start));
    bool incomplete = false;
    for (const auto &file : workspace.files()) {
        if (file->path.empty() || file->path == here->path) continue;
        if (items.size() >= kMaxFileCompletions) {
            incomplete = true;
            break;
        }
        const std::string relative = percentEncodePath(relativePath(file->path, folder));
        items.push_back({{"label", relative},
                         {"kind", kFileItemKind},
                         {"filterText", relative},
                         {"textEdit", {{"range", replaced}, {"newText", relative}}}});
    }
    return Json{{"isIncomplete", incomplete}, {"items", items}};
}

Json workspaceDiagnostics(Workspace &workspace, OpenDocument &document)
{
    // The summary and the diagnostics read the same facts of the document.
    const auto here = workspace.summaryOf(document);
    const auto group = labelGroupOf(workspace, here);
    SharedLabels shared;
    for (size_t i = 1; i < group.size(); ++i)
        for (const LabelOccurrence &occurrence : group[i]->occurrences) {
            if (occurrence.role == Role::Reference) continue;
            auto &labels = occurrence.space == LabelSpace::Link ? shared.links : shared.notes;
            labels.push_back(occurrence.label);
            if (!occurrence.title.empty()) labels.push_back(occurrence.title);
        }
    Json diagnostics = documentDiagnostics(document, group.size() > 1 ? &shared : nullptr);

    std::map<std::string, bool> exists; // one look at the disk a file a run
    // The ids of each file's headings, gathered once a run: a document links to its own
    // headings hundreds of times, and a scan of them for each link grew with the square of
    // the document. A fragment names a heading as fragmentNames says: its id, as written or
    // in its label form.
    std::unordered_map<const FileSummary *, std::unordered_set<platform::String>> headingIds;
    const auto fileHasHeading = [&](const FileSummary &file, const std::string &fragment) {
        auto [ids, added] = headingIds.try_emplace(&file);
        if (added)
            for (const HeadingEntry &heading : file.headings)
                if (!heading.id.empty()) ids->second.insert(heading.id);
        if (fragment.empty()) return false;
        const platform::String written = platform::fromUTF8(fragment);
        return ids->second.count(written) > 0 ||
               ids->second.count(text::convertedToLabel(written)) > 0;
    };
    const auto hasHeading = [&](const std::vector<std::shared_ptr<const FileSummary>> &files,
                                const std::string &fragment) {
        for (const auto &file : files)
            if (fileHasHeading(*file, fragment)) return true;
        return false;
    };
    const auto warn = [&](const Span &span, const char *code, const std::string &message) {
        diagnostics.push_back({{"range", span.json()},
                               {"severity", kSeverityWarning},
                               {"source", "tolv"},
                               {"code", code},
                               {"message", message}});
    };
    for (const FileLink &link : here->fileLinks) {
        if (link.path.empty()) {
            // "#part": a heading of this document, or of the merge it belongs to. An empty
            // fragment ("#") names the page's top.
            if (link.fragment && !link.fragment->empty() && !hasHeading(group, *link.fragment))
                warn(link.fragmentSpan, "missing-heading",
                     "no heading of this document has the id \"" + *link.fragment + "\"");
            continue;
        }
        auto [known, added] = exists.emplace(link.path, false);
        if (added) known->second = fileExists(link.path);
        if (!known->second) {
            warn(link.wholeSpan, "missing-file", "the file " + link.path + " does not exist");
            continue;
        }
        if (!link.fragment || link.fragment->empty() || !isMarkdownPath(link.path)) continue;
        const auto target = workspace.fileAt(link.path);
        if (target && !fileHasHeading(*target, *link.fragment))
            warn(link.fragmentSpan, "missing-heading",
                 "no heading of " + link.path + " has the id \"" + *link.fragment + "\"");
    }
    return diagnostics;
}

Json workspacePullDiagnostics(Workspace &workspace, const Json &params)
{
    OpenDocument &document = workspace.documentNamedBy(params);
    return pullDiagnostics(
        document, params, [&](OpenDocument &open) { return workspaceDiagnostics(workspace, open); },
        "-" + std::to_string(workspace.index().generation()));
}

} // namespace tolv::cli::lsp
