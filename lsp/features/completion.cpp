// textDocument/completion inside "[", "[^" and "[#": the labels that can follow the opener,
// each replacing the label typed so far and closing the bracket unless it is closed already.
#include <set>

#include "lsp/features/feature_handlers.h"
#include "lsp/features/reference_labels.h"
#include "lsp/features/request_params.h"

namespace tolv::cli::lsp {

namespace {

// CompletionItemKind.Reference.
constexpr int kReferenceItemKind = 18;

} // namespace

// Looks for an opener only on the cursor's own line; without one the answer is an empty list, not
// an error.
Json completion(OpenDocument &document, const Json &params)
{
    const int64_t offset = positionParam(document, params);
    const platform::String &text = document.text();
    Json items = Json::array();
    const auto bracket =
        openBracketBefore(text, document.lineRange(document.lineOf(offset)), offset);
    if (!bracket) return Json{{"isIncomplete", false}, {"items", items}};

    // A bracket right at the cursor is kept and the bare label inserted, so that no second "]"
    // appears.
    const bool closed =
        offset < static_cast<int64_t>(text.size()) && text[static_cast<size_t>(offset)] == u']';
    // Covers the label up to the cursor: with labelStart 1 and the cursor at 3, the range is (1,
    // 2) and the opener stays.
    const Json replaced =
        document.rangeOf(platform::makeRange(bracket->labelStart, offset - bracket->labelStart));
    std::set<platform::String> offered;
    for (const ReferenceTarget &target : referenceTargets(text, bracket->opener)) {
        // Labels spelled exactly alike give one item, which shows the kind of the first target.
        if (!offered.insert(target.label).second) continue;
        const std::string label = platform::toUTF8(target.label);
        items.push_back(
            {{"label", label},
             {"kind", kReferenceItemKind},
             {"detail", target.kind},
             {"filterText", label},
             {"textEdit", {{"range", replaced}, {"newText", closed ? label : label + "]"}}}});
    }
    return Json{{"isIncomplete", false}, {"items", items}};
}

} // namespace tolv::cli::lsp
