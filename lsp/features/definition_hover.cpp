// textDocument/definition from a reference to what it names (a link reference to its
// "[label]:" line, a note or citation reference to its definition, a cross-reference to its
// heading or table), and textDocument/hover: on a note or citation reference the note's text, on
// a link reference the title of the heading, the caption of the table or the destination of
// the link definition it names, with its kind and lines.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "document/outline.h"
#include "lsp/features/feature_handlers.h"
#include "lsp/features/reference_labels.h"
#include "lsp/features/request_params.h"
#include "text/block_ranges.h"
#include "text/labels.h"
#include "text/range_trimming.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;
using platform::StringView;

struct Reference {
    Opener opener;
    platform::String label; // after the opener
    Range brackets;         // the bracket the cursor is in
};

StringView inside(StringView text, Range brackets)
{
    return text.substr(static_cast<size_t>(brackets.location + 1),
                       static_cast<size_t>(brackets.length - 2));
}

// The bracket at the location (its "[" included), as the label service finds it.
Range bracketAt(StringView text, int64_t location)
{
    Range brackets = text::rangeOfLabelForRange(text, platform::makeRange(location, 0));
    if (platform::rangeIsNotFound(brackets) && location < static_cast<int64_t>(text.size()) &&
        text[static_cast<size_t>(location)] == u'[')
        brackets = text::rangeOfLabelForRange(text, platform::makeRange(location + 1, 0));
    return brackets;
}

// The reference the cursor is in. In "[text][label]" and "[p. 4][#key]" the second bracket
// names the target wherever the cursor is; in "[text][]" the first does. An explicit link is
// no reference.
std::optional<Reference> referenceAt(StringView text, int64_t location)
{
    const Range brackets = bracketAt(text, location);
    if (platform::rangeIsNotFound(brackets) || brackets.length < 2) return std::nullopt;
    StringView label = inside(text, brackets);
    const auto after = static_cast<size_t>(platform::rangeMax(brackets));
    // "[text](destination)" names its destination, no label.
    if (after < text.size() && text[after] == u'(') return std::nullopt;
    if (after < text.size() && text[after] == u'[') {
        const Range next = text::rangeOfLabelForRange(
            text, platform::makeRange(static_cast<int64_t>(after) + 1, 0));
        if (!platform::rangeIsNotFound(next) && next.length > 2) label = inside(text, next);
    }
    if (label.empty() && brackets.location > 0 &&
        text[static_cast<size_t>(brackets.location - 1)] == u']') {
        const Range before =
            text::rangeOfLabelForRange(text, platform::makeRange(brackets.location - 1, 0));
        if (!platform::rangeIsNotFound(before) && before.length > 2) label = inside(text, before);
    }
    if (label.empty()) return std::nullopt;
    if (label[0] == u'^')
        return Reference{Opener::Note, platform::String(label.substr(1)), brackets};
    if (label[0] == u'#')
        return Reference{Opener::Citation, platform::String(label.substr(1)), brackets};
    return Reference{Opener::Link, platform::String(label), brackets};
}

// The target the reference names: a link definition before a heading or table of that label,
// as written definitions come before automatic targets.
std::optional<ReferenceTarget> targetOf(StringView text, const Reference &reference)
{
    std::vector<ReferenceTarget> targets = referenceTargets(text, reference.opener);
    std::stable_partition(targets.begin(), targets.end(), [](const ReferenceTarget &target) {
        return std::string_view(target.kind) == "link definition";
    });
    for (ReferenceTarget &target : targets)
        if (text::labelsMatch(reference.label, target.label)) return std::move(target);
    return std::nullopt;
}

// A definition's text: from after "[label]:" to the end of its block, or to the next
// definition line in the same block.
platform::String definitionText(StringView text, const ReferenceTarget &target)
{
    const auto colon = text.find(u"]:", static_cast<size_t>(target.target.location));
    if (colon == StringView::npos) return {};
    const auto start = static_cast<int64_t>(colon + 2);
    const Range block = text::blockRangeForLocation(text, target.target.location);
    int64_t end = platform::rangeIsNotFound(block) ? platform::rangeMax(target.target)
                                                   : platform::rangeMax(block);
    for (const text::LabelDefinition &other : text::labelDefinitions(text))
        if (other.line.location > target.target.location && other.line.location < end)
            end = other.line.location;
    if (end <= start) return {};
    const Range trimmed = text::trimSpaceFromRange(text, platform::makeRange(start, end - start));
    if (platform::rangeIsNotFound(trimmed)) return {};
    return platform::String(
        text.substr(static_cast<size_t>(trimmed.location), static_cast<size_t>(trimmed.length)));
}

// "line 3" or "lines 5-8" of a range, counted from 1 as editors show them.
std::string linesOf(const OpenDocument &document, Range range)
{
    const size_t from = document.lineOf(range.location) + 1;
    const size_t to = document.lineOf(std::max(range.location, platform::rangeMax(range) - 1)) + 1;
    return from == to ? "line " + std::to_string(from)
                      : "lines " + std::to_string(from) + "-" + std::to_string(to);
}

// What a hover shows of a target that a link reference names: a heading's title, a table's
// caption or a link definition's destination, then what it is and where it stands.
platform::String linkTargetText(StringView text, const ReferenceTarget &target)
{
    const std::string_view kind = target.kind;
    if (kind == "link definition") return definitionText(text, target);
    if (kind == "heading") {
        for (const outline::ScannedHeading &heading : outline::scanHeadings(text)) {
            if (heading.location != target.target.location) continue;
            platform::String title = outline::headingTitle(text, heading);
            title =
                title.substr(0, title.find_first_of(u"\r\n")); // an underlined heading's first line
            return text::titleOnly(title);
        }
    }
    return target.label;
}

} // namespace

Json definition(OpenDocument &document, const Json &params)
{
    const int64_t offset = positionParam(document, params);
    const auto reference = referenceAt(document.text(), offset);
    if (!reference) return nullptr;
    const auto target = targetOf(document.text(), *reference);
    if (!target) return nullptr;
    return Json{{"uri", document.uri()}, {"range", document.rangeOf(target->target)}};
}

Json hover(OpenDocument &document, const Json &params)
{
    const int64_t offset = positionParam(document, params);
    const auto reference = referenceAt(document.text(), offset);
    if (!reference) return nullptr;
    const auto target = targetOf(document.text(), *reference);
    if (!target) return nullptr;
    std::string shown;
    if (reference->opener == Opener::Link)
        shown = platform::toUTF8(linkTargetText(document.text(), *target)) + "\n\n" + target->kind +
                ", " + linesOf(document, target->target);
    else
        shown = platform::toUTF8(definitionText(document.text(), *target));
    return Json{{"contents", {{"kind", "markdown"}, {"value", shown}}},
                {"range", document.rangeOf(reference->brackets)}};
}

} // namespace tolv::cli::lsp
