// textDocument/references, textDocument/prepareRename and textDocument/rename for every
// target a label or a fragment names: headings, link definitions, tables, notes, citations
// and glossary entries, across the files of the workspace (workspace/label_symbols.h says
// what resolves to what).
//
// A rename writes the new name where the target and each reference write the label, and the
// new name's label form where a link names a heading by its id ("#part", "other.md#part").
// A heading without a label of its own is named by its title, so renaming it changes its
// title; one with a label keeps its title, and references that reach it by its title stay.
// Refused (RequestFailed, which clients show): a place that names nothing, a label that
// nothing defines, and a new name that could not be a label — empty, with a bracket or a line
// break, without a letter or digit where a label form is needed, or of several words for a
// note or citation (such a reference is an inline note).
#include <algorithm>
#include <map>

#include "lsp/features/request_params.h"
#include "lsp/features/workspace_handlers.h"
#include "lsp/params_fields.h"
#include "lsp/workspace/label_symbols.h"
#include "text/labels.h"

namespace tolv::cli::lsp {

namespace {

using namespace workspace;

Symbol symbolOrRefusal(Workspace &workspace, const Json &params, SymbolAtPlace *place = nullptr)
{
    OpenDocument &document = workspace.documentNamedBy(params);
    SymbolAtPlace found = symbolAt(workspace, document, positionParam(document, params));
    if (!found.symbol) throw RequestError(kRequestFailed, "cannot rename here: " + found.why);
    if (place) *place = found;
    return *found.symbol;
}

bool includesDeclaration(const Json &params)
{
    const auto context = params.find("context");
    if (context == params.end() || !context->is_object()) return true;
    const auto include = context->find("includeDeclaration");
    return include == context->end() || !include->is_boolean() || include->get<bool>();
}

// The new name, or why it cannot be one.
platform::String checkedName(const Symbol &symbol, const std::string &written)
{
    const platform::String name = platform::fromUTF8(written);
    const auto refuse = [](const std::string &why) {
        throw RequestError(kRequestFailed, "cannot rename: " + why);
    };
    if (name.find_first_not_of(u" \t") == platform::String::npos) refuse("the new name is empty");
    if (name.find_first_of(u"[]\r\n") != platform::String::npos)
        refuse("a label holds no bracket and no line break");
    if (symbol.target.space == LabelSpace::Note &&
        name.find_first_of(u" \t") != platform::String::npos)
        refuse("a note or citation label is one word (\"[^two words]\" is an inline note)");
    if (symbol.target.space == LabelSpace::Link && text::convertedToLabel(name).empty())
        refuse("\"" + written + "\" has no letter to make a label of, so nothing could reach it");
    return name;
}

} // namespace

Json references(Workspace &workspace, const Json &params)
{
    OpenDocument &document = workspace.documentNamedBy(params);
    const SymbolAtPlace found = symbolAt(workspace, document, positionParam(document, params));
    Json locations = Json::array();
    if (!found.symbol) return locations;
    const bool declaration = includesDeclaration(params);
    for (const Naming &naming : namingsOf(workspace, *found.symbol)) {
        if (naming.kind == Naming::Kind::Target && !declaration) continue;
        locations.push_back({{"uri", naming.file->uri}, {"range", naming.span.json()}});
    }
    return locations;
}

Json prepareRename(Workspace &workspace, const Json &params)
{
    SymbolAtPlace place;
    const Symbol symbol = symbolOrRefusal(workspace, params, &place);
    return {{"range", place.span.json()}, {"placeholder", platform::toUTF8(symbol.target.label)}};
}

Json rename(Workspace &workspace, const Json &params)
{
    const Symbol symbol = symbolOrRefusal(workspace, params);
    const platform::String name = checkedName(symbol, stringField(params, "newName"));
    const std::string fragment = platform::toUTF8(text::convertedToLabel(name));
    const bool namedByTitle = !symbol.target.title.empty();
    std::map<std::string, std::vector<std::pair<Span, std::string>>> edits; // by URI
    for (const Naming &naming : namingsOf(workspace, symbol)) {
        std::string newText = platform::toUTF8(name);
        if (naming.kind == Naming::Kind::Fragment) newText = fragment;
        // A reference by the title of a heading that has a label of its own still reaches it.
        if (naming.kind == Naming::Kind::Reference && namedByTitle &&
            !text::labelsMatch(naming.label, symbol.target.label))
            continue;
        edits[naming.file->uri].emplace_back(naming.span, std::move(newText));
    }
    // Each file's edits in text order, as clients apply them; of two that overlap (a label
    // inside a heading's title that is renamed whole) the first stays.
    const auto before = [](const Span &a, int64_t line, int64_t character) {
        return a.startLine != line ? a.startLine < line : a.startCharacter < character;
    };
    Json changes = Json::object();
    for (auto &[uri, list] : edits) {
        std::stable_sort(list.begin(), list.end(), [&](const auto &a, const auto &b) {
            return before(a.first, b.first.startLine, b.first.startCharacter);
        });
        Json out = Json::array();
        const Span *last = nullptr;
        for (const auto &[span, newText] : list) {
            if (last && before(span, last->endLine, last->endCharacter)) continue;
            out.push_back({{"range", span.json()}, {"newText", newText}});
            last = &span;
        }
        changes[uri] = std::move(out);
    }
    return {{"changes", changes}};
}

} // namespace tolv::cli::lsp
