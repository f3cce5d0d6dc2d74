// feature_fixture.h — what the feature tests share: documents from literal text, request
// params, and the protocol's TextEdits applied back to a text.
#ifndef TOLV_TESTS_LSP_FEATURE_FIXTURE_H
#define TOLV_TESTS_LSP_FEATURE_FIXTURE_H

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "lsp/features/feature_handlers.h"
#include "lsp/open_document.h"

namespace tolv::cli::lsp::testing {

inline OpenDocument documentOf(const std::string &utf8)
{
    return OpenDocument("file:///test.md", 1, platform::fromUTF8(utf8));
}

inline Json position(int line, int character)
{
    return {{"line", line}, {"character", character}};
}

inline Json paramsAt(int line, int character)
{
    return {{"textDocument", {{"uri", "file:///test.md"}}},
            {"position", position(line, character)}};
}

inline Json documentParams()
{
    return {{"textDocument", {{"uri", "file:///test.md"}}}};
}

// A text with the cursor written as "‸": the document without it, and the params of a request
// at that place.
struct Cursor {
    OpenDocument document;
    Json params;
};
inline Cursor cursorIn(const std::string &marked)
{
    const std::string caret = "\u2038";
    const size_t at = marked.find(caret);
    std::string text = marked;
    if (at != std::string::npos) text.erase(at, caret.size());
    OpenDocument document = documentOf(text);
    const Json where = document.positionOf(static_cast<int64_t>(
        platform::fromUTF8(marked.substr(0, at == std::string::npos ? 0 : at)).size()));
    return {std::move(document),
            {{"textDocument", {{"uri", "file:///test.md"}}}, {"position", where}}};
}

// "line:character-line:character" of a protocol Range, for compact expectations.
inline std::string rangeText(const Json &range)
{
    auto at = [](const Json &p) {
        return std::to_string(p["line"].get<int>()) + ":" +
               std::to_string(p["character"].get<int>());
    };
    return at(range["start"]) + "-" + at(range["end"]);
}

// The document's text with the TextEdits made, as a client makes them: all ranges read in the
// text before the edits, which must not overlap. Nothing when they overlap.
inline std::optional<std::string> applyTextEdits(const OpenDocument &document, const Json &edits)
{
    struct Edit {
        int64_t start, end;
        platform::String text;
    };
    std::vector<Edit> list;
    for (const Json &edit : edits) {
        const platform::Range range = document.rangeAt(edit["range"]);
        list.push_back({range.location, platform::rangeMax(range),
                        platform::fromUTF8(edit["newText"].get<std::string>())});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const Edit &a, const Edit &b) { return a.start < b.start; });
    platform::String text = document.text();
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i].start < list[i - 1].end) return std::nullopt;
    for (auto edit = list.rbegin(); edit != list.rend(); ++edit)
        text.replace(static_cast<size_t>(edit->start), static_cast<size_t>(edit->end - edit->start),
                     edit->text);
    return platform::toUTF8(text);
}

} // namespace tolv::cli::lsp::testing

#endif
