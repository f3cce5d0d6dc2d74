// textDocument/definition from a reference to what it names (a link reference to its
// "[label]:" line, a note or citation reference to its definition, a cross-reference to its
// heading or table), and textDocument/hover on a note or citation reference: the note's text.
#include <algorithm>
#include <optional>

#include "cli/doc/lsp/features/feature_handlers.h"
#include "cli/doc/lsp/features/reference_labels.h"
#include "cli/doc/lsp/features/request_params.h"
#include "text/block_ranges.h"
#include "text/labels.h"
#include "text/range_trimming.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;
using platform::StringView;

struct Reference {
    Opener opener;
    platform::String label;  // after the opener
    Range brackets;          // the bracket the cursor is in
};

StringView inside(StringView text, Range brackets) {
    return text.substr(static_cast<size_t>(brackets.location + 1), static_cast<size_t>(brackets.length - 2));
}

// The bracket at the location (its "[" included), as the label service finds it.
Range bracketAt(StringView text, int64_t location) {
    Range brackets = text::rangeOfLabelForRange(text, platform::makeRange(location, 0));
    if (platform::rangeIsNotFound(brackets) && location < static_cast<int64_t>(text.size()) &&
        text[static_cast<size_t>(location)] == u'[')
        brackets = text::rangeOfLabelForRange(text, platform::makeRange(location + 1, 0));
    return brackets;
}

// The reference the cursor is in. In "[text][label]" and "[p. 4][#key]" the second bracket
// names the target wherever the cursor is; in "[text][]" the first does. An explicit link is
// no reference.
std::optional<Reference> referenceAt(StringView text, int64_t location) {
    const Range brackets = bracketAt(text, location);
    if (platform::rangeIsNotFound(brackets) || brackets.length < 2) return std::nullopt;
    StringView label = inside(text, brackets);
    const auto after = static_cast<size_t>(platform::rangeMax(brackets));
    // "[text](destination)" names its destination, no label.
    if (after < text.size() && text[after] == u'(') return std::nullopt;
    if (after < text.size() && text[after] == u'[') {
        const Range next = text::rangeOfLabelForRange(text, platform::makeRange(static_cast<int64_t>(after) + 1, 0));
        if (!platform::rangeIsNotFound(next) && next.length > 2) label = inside(text, next);
    }
    if (label.empty() && brackets.location > 0 && text[static_cast<size_t>(brackets.location - 1)] == u']') {
        const Range before = text::rangeOfLabelForRange(text, platform::makeRange(brackets.location - 1, 0));
        if (!platform::rangeIsNotFound(before) && before.length > 2) label = inside(text, before);
    }
    if (label.empty()) return std::nullopt;
    if (label[0] == u'^') return Reference{Opener::Note, platform::String(label.substr(1)), brackets};
    if (label[0] == u'#') return Reference{Opener::Citation, platform::String(label.substr(1)), brackets};
    return Reference{Opener::Link, platform::String(label), brackets};
}

// The target the reference names: a link definition before a heading or table of that label,
// as written definitions come before automatic targets.
std::optional<ReferenceTarget> targetOf(StringView text, const Reference& reference) {
    std::vector<ReferenceTarget> targets = referenceTargets(text, reference.opener);
    std::stable_partition(targets.begin(), targets.end(), [](const ReferenceTarget& target) {
        return std::string_view(target.kind) == "link definition";
    });
    for (ReferenceTarget& target : targets)
        if (text::labelsMatch(reference.label, target.label)) return std::move(target);
    return std::nullopt;
}

// A definition's text: from after "[label]:" to the end of its block, or to the next
// definition line in the same block.
platform::String definitionText(StringView text, const ReferenceTarget& target) {
    const auto colon = text.find(u"]:", static_cast<size_t>(target.target.location));
    if (colon == StringView::npos) return {};
    const auto start = static_cast<int64_t>(colon + 2);
    const Range block = text::blockRangeForLocation(text, target.target.location);
    int64_t end = platform::rangeIsNotFound(block) ? platform::rangeMax(target.target) : platform::rangeMax(block);
    for (const text::LabelDefinition& other : text::labelDefinitions(text))
        if (other.line.location > target.target.location && other.line.location < end) end = other.line.location;
    if (end <= start) return {};
    const Range trimmed = text::trimSpaceFromRange(text, platform::makeRange(start, end - start));
    if (platform::rangeIsNotFound(trimmed)) return {};
    return platform::String(text.substr(static_cast<size_t>(trimmed.location), static_cast<size_t>(trimmed.length)));
}

}  // namespace

Json definition(OpenDocument& document, const Json& params) {
    const int64_t offset = positionParam(document, params);
    const auto reference = referenceAt(document.text(), offset);
    if (!reference) return nullptr;
    const auto target = targetOf(document.text(), *reference);
    if (!target) return nullptr;
    return Json{{"uri", document.uri()}, {"range", document.rangeOf(target->target)}};
}

Json hover(OpenDocument& document, const Json& params) {
    const int64_t offset = positionParam(document, params);
    const auto reference = referenceAt(document.text(), offset);
    if (!reference || reference->opener == Opener::Link) return nullptr;
    const auto target = targetOf(document.text(), *reference);
    if (!target) return nullptr;
    return Json{{"contents", {{"kind", "markdown"}, {"value", platform::toUTF8(definitionText(document.text(), *target))}}},
                {"range", document.rangeOf(reference->brackets)}};
}

}  // namespace tolv::cli::lsp
