// workspace/symbol: the headings of every file of the workspace whose title holds the query's
// characters in order, regardless of case (a fuzzy match: "intro" finds "Introduction" and
// "In Two Rooms"), the closest first: fewer characters between the matched ones, then the
// file and the place. An empty query matches every heading. At most kMaxWorkspaceSymbols.
#include <algorithm>
#include <cctype>
#include <optional>
#include <tuple>

#include "lsp/features/workspace_handlers.h"

namespace tolv::cli::lsp {

namespace {

// A client lists the symbols as one types; more than this no one reads, and the answer of a
// large workspace would be megabytes a keystroke.
constexpr size_t kMaxWorkspaceSymbols = 512;

// SymbolKind.String, as the document symbols give headings.
constexpr int kHeadingSymbolKind = 15;

char16_t folded(char16_t unit)
{
    return unit < 128 ? static_cast<char16_t>(std::tolower(static_cast<int>(unit))) : unit;
}

// The characters skipped between the first and the last matched one; none when the query's
// characters do not all occur in order.
std::optional<size_t> gapsOf(const platform::String &query, const platform::String &title)
{
    size_t at = 0, first = 0, gaps = 0;
    for (size_t i = 0; i < query.size(); ++i) {
        const char16_t wanted = folded(query[i]);
        size_t found = at;
        while (found < title.size() && folded(title[found]) != wanted) ++found;
        if (found == title.size()) return std::nullopt;
        if (i == 0)
            first = found;
        else
            gaps += found - at;
        at = found + 1;
    }
    (void)first;
    return gaps;
}

} // namespace

Json workspaceSymbols(Workspace &workspace, const Json &params)
{
    platform::String query;
    if (params.is_object() && params.contains("query") && params["query"].is_string())
        query = platform::fromUTF8(params["query"].get<std::string>());
    query.erase(std::remove(query.begin(), query.end(), u' '), query.end());
    struct Match {
        size_t gaps;
        std::string uri;
        const workspace::HeadingEntry *heading;
    };
    const auto files = workspace.files();
    std::vector<Match> matches;
    for (const auto &file : files)
        for (const workspace::HeadingEntry &heading : file->headings)
            if (const auto gaps = gapsOf(query, heading.title))
                matches.push_back({*gaps, file->uri, &heading});
    std::stable_sort(matches.begin(), matches.end(), [](const Match &a, const Match &b) {
        return std::tie(a.gaps, a.uri, a.heading->range.location) <
               std::tie(b.gaps, b.uri, b.heading->range.location);
    });
    if (matches.size() > kMaxWorkspaceSymbols) matches.resize(kMaxWorkspaceSymbols);
    Json symbols = Json::array();
    for (const Match &match : matches) {
        const std::string name = platform::toUTF8(match.heading->title);
        symbols.push_back(
            {{"name", name.empty() ? "#" : name},
             {"kind", kHeadingSymbolKind},
             {"location", {{"uri", match.uri}, {"range", match.heading->span.json()}}},
             {"containerName", "level " + std::to_string(match.heading->level)}});
    }
    return symbols;
}

} // namespace tolv::cli::lsp
