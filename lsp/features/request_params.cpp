/*
 * Turns a request's position into a text offset, and turns text edits back into protocol JSON,
 * widening edits whose ends fall inside a "\r\n" pair so that the resulting text stays the same.
 */
#include "lsp/features/request_params.h"

namespace tolv::cli::lsp {

int64_t positionParam(const OpenDocument &document, const Json &params)
{
    if (!params.is_object() || !params.contains("position"))
        throw RequestError(kInvalidParams, "the request needs a position");
    return document.offsetAt(params["position"]);
}

namespace {

// False at offset 0 and at the text's end, so both subscripts stay in range; a lone "\r" or "\n"
// does not count.
bool insideLineBreak(const platform::String &text, int64_t offset)
{
    return offset > 0 && offset < static_cast<int64_t>(text.size()) &&
           text[static_cast<size_t>(offset - 1)] == u'\r' &&
           text[static_cast<size_t>(offset)] == u'\n';
}

} // namespace

Json textEditsJson(const OpenDocument &document, const text::TextEdits &edits)
{
    const platform::String &text = document.text();
    Json answer = Json::array();
    for (const text::TextEdit &edit : edits) {
        // A position cannot stand between the "\r" and "\n" of one line break, so an edit that
        // ends there takes the rest of the break with it.
        int64_t start = edit.range.location;
        int64_t end = platform::rangeMax(edit.range);
        platform::String replacement = edit.replacement;
        // The "\r" taken in is put back by the replacement: inserting "x" at offset 2 of "a\r\nb"
        // becomes "\rx\n" over [1, 3).
        if (insideLineBreak(text, start)) {
            --start;
            replacement.insert(replacement.begin(), u'\r');
        }
        if (insideLineBreak(text, end)) {
            ++end;
            replacement.push_back(u'\n');
        }
        answer.push_back({{"range", document.rangeOf(platform::makeRange(start, end - start))},
                          {"newText", platform::toUTF8(replacement)}});
    }
    return answer;
}

Json workspaceEdit(const OpenDocument &document, const text::TextEdits &edits)
{
    // The doubled inner braces make an object keyed by URI; single ones would make a two-element
    // array.
    return Json{{"changes", {{document.uri(), textEditsJson(document, edits)}}}};
}

} // namespace tolv::cli::lsp
