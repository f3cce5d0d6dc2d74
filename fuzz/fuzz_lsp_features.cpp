// Fuzz target: the language server's diagnostics and every request of its feature tables over
// arbitrary text at arbitrary positions. The first four bytes are two positions (line and
// character, a byte each, the character doubled so that it also passes line ends), the next
// two the formatting options (a bit for each flag, the tab size), two more are kept; the rest
// is the text as UTF-16 units read in pairs of bytes, so unpaired surrogates and every kind of
// line break occur. A handler may refuse a position with an invalid-params error, nothing
// else; every range it answers lies inside the text, folds and tokens lie on its lines, and
// edits apply.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "lsp/diagnostics.h"
#include "lsp/features/workspace_handlers.h"
#include "lsp/lsp_features.h"
#include "lsp/open_document.h"
#include "platform/log.h"

namespace {

using namespace tolv::cli::lsp;

void require(bool condition)
{
    if (!condition) std::abort();
}

void checkPosition(const OpenDocument &document, const Json &position)
{
    const size_t line = position.at("line").get<size_t>();
    require(line < document.lineCount());
    require(position.at("character").get<int64_t>() <= document.lineRange(line).length);
}

// Every Range inside the answer (any object with a start and an end position) fits the text.
void checkRanges(const OpenDocument &document, const Json &value)
{
    if (value.is_object()) {
        if (value.contains("start") && value.contains("end") && value["start"].is_object()) {
            checkPosition(document, value["start"]);
            checkPosition(document, value["end"]);
            const auto range = document.rangeAt(value); // throws when the end comes first
            (void)range;
        }
        if (value.contains("startLine")) {
            require(value["startLine"].get<size_t>() < value["endLine"].get<size_t>());
            require(value["endLine"].get<size_t>() < document.lineCount());
        }
        for (const auto &[key, item] : value.items()) checkRanges(document, item);
    } else if (value.is_array()) {
        for (const Json &item : value) checkRanges(document, item);
    }
}

void checkTokens(const OpenDocument &document, const Json &data)
{
    require(data.size() % 5 == 0);
    size_t line = 0;
    int64_t character = 0;
    int64_t lastEnd = 0;
    for (size_t i = 0; i < data.size(); i += 5) {
        const size_t deltaLine = data[i].get<size_t>();
        line += deltaLine;
        character =
            deltaLine == 0 ? character + data[i + 1].get<int64_t>() : data[i + 1].get<int64_t>();
        if (deltaLine > 0) lastEnd = 0;
        const int64_t length = data[i + 2].get<int64_t>();
        require(line < document.lineCount() && length > 0 && character >= lastEnd);
        require(character + length <= document.lineRange(line).length);
        lastEnd = character + length;
    }
}

// TextEdits in order and apart, as the services promise them.
void checkEdits(const OpenDocument &document, const Json &edits)
{
    int64_t end = 0;
    for (const Json &edit : edits) {
        const auto range = document.rangeAt(edit.at("range"));
        require(range.location >= end);
        end = range.location + range.length;
    }
}

// Each step of a selection chain holds the one before it.
void checkSelectionChain(const OpenDocument &document, const Json &selection)
{
    auto inner = document.rangeAt(selection.at("range"));
    for (const Json *step = &selection; step->contains("parent");) {
        step = &(*step)["parent"];
        const auto outer = document.rangeAt(step->at("range"));
        require(outer.location <= inner.location &&
                outer.location + outer.length >= inner.location + inner.length &&
                outer.length > inner.length);
        inner = outer;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8) return 0;
    static const bool quiet = [] {
        tolv::platform::setLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    tolv::platform::String units;
    for (size_t i = 8; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    // The workspace's rows read the document through a workspace of it alone.
    std::map<std::string, OpenDocument> open;
    open.emplace("file:///fuzz.md", OpenDocument("file:///fuzz.md", 1, units));
    tolv::cli::lsp::workspace::Workspace workspace(open);
    OpenDocument &document = open.begin()->second;

    const Json start = {{"line", data[0] % 16}, {"character", data[1] * 2}};
    const Json end = {{"line", data[2] % 16}, {"character", data[3] * 2}};
    const Json params = {{"textDocument", {{"uri", document.uri()}}},
                         {"position", start},
                         {"range", {{"start", start}, {"end", end}}},
                         {"positions", Json::array({start, end})},
                         {"newName", "renamed"},
                         {"query", "a"},
                         {"context", {{"diagnostics", Json::array()}}},
                         {"options",
                          {{"tabSize", 1 + data[5] % 16},
                           {"insertSpaces", (data[4] & 1) != 0},
                           {"trimTrailingWhitespace", (data[4] & 2) != 0},
                           {"insertFinalNewline", (data[4] & 4) != 0},
                           {"trimFinalNewlines", (data[4] & 8) != 0}}}};
    // The diagnostics of the text: every range inside it, as the requests' are.
    checkRanges(document, documentDiagnostics(document));
    for (const WorkspaceMethod &method : workspaceMethods()) {
        Json answer;
        try {
            answer = method.answer(workspace, params);
        } catch (const RequestError &error) {
            // A rename refuses what names nothing; nothing else is refused but a position.
            require(error.code() == kInvalidParams || error.code() == kRequestFailed);
            continue;
        }
        checkRanges(document, answer);
        const std::string name = method.method;
        if (name == "textDocument/rename") checkEdits(document, answer["changes"][document.uri()]);
        if (name == "textDocument/diagnostic") checkRanges(document, answer.at("items"));
    }
    for (const FeatureMethod &method : featureMethods()) {
        Json answer;
        try {
            answer = method.answer(document, params);
        } catch (const RequestError &error) {
            require(error.code() == kInvalidParams);
            continue;
        }
        checkRanges(document, answer);
        const std::string name = method.method;
        if (name == "textDocument/semanticTokens/full") checkTokens(document, answer.at("data"));
        if (name == "textDocument/formatting") checkEdits(document, answer);
        if (name == "textDocument/documentLink")
            for (const Json &link : answer) require(!link.at("target").get<std::string>().empty());
        if (name == "textDocument/selectionRange")
            for (const Json &selection : answer) checkSelectionChain(document, selection);
        if (name == "textDocument/codeAction")
            for (const Json &action : answer)
                checkEdits(document, action["edit"]["changes"][document.uri()]);
    }
    return 0;
}
