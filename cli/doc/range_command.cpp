// tolv-doc range KIND FILE OFFSET: one range finder of the text layer, by name.
#include <algorithm>

#include "cli/doc/doc_document.h"
#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "text/block_ranges.h"
#include "text/critic_ranges.h"
#include "text/list_ranges.h"
#include "text/table_ranges.h"

namespace tolv::cli::doc {

namespace {

using platform::makeRange;
using platform::Range;
using platform::StringView;

// Both ends of a range count as inside, and the search runs on after a match, so the last match
// wins. With ranges 0 to 5 and 5 to 8, location 5 yields the second: a caret at a border belongs
// to what follows. The pointer refers into `ranges`, which must outlive it; null means no match.
const Range *containing(const std::vector<Range> &ranges, int64_t location)
{
    const Range *found = nullptr;
    for (const Range &range : ranges) {
        if (range.location <= location && location <= platform::rangeMax(range)) found = &range;
    }
    return found;
}

// The item of the list at `location`: its marker and its text.
std::optional<std::pair<Range, Range>> itemAt(StringView text, int64_t location)
{
    const Range list = text::listRangeForRange(text, makeRange(location, 0));
    if (platform::rangeIsNotFound(list)) return std::nullopt;
    const auto items = text::listItemRangesForRange(text, list);
    const auto markers = text::listItemMarkersForRange(text, list);
    // Items and markers come from two separate calls and are paired by index, so lists of
    // different length cannot be matched up and count as no item.
    if (!items || !markers || items->size() != markers->size()) return std::nullopt;
    // Searches from the end for the last marker that starts at or before the location. With
    // markers at 0, 10 and 20, location 14 skips 20 and stops at 10. A location before the first
    // marker leaves the loop without an item. The decrement inside the condition keeps the
    // unsigned index from wrapping within the body.
    for (size_t i = items->size(); i-- > 0;) {
        if ((*markers)[i].location <= location) return std::pair{(*markers)[i], (*items)[i]};
    }
    return std::nullopt;
}

// Expects a kind that runRange has checked against kKinds and that is not "caption", which yields
// text and is answered there. Whatever matches no branch falls through to the critic finder, so a
// new kind needs its own branch here as well as an entry in kKinds.
Range findRange(const std::string &kind, StringView text, int64_t location)
{
    const Range caret = makeRange(location, 0);
    const Range whole = makeRange(0, static_cast<int64_t>(text.size()));
    if (kind == "block") return text::blockRangeForLocation(text, location);
    // Paragraphs and quotes are found over the whole text and then narrowed to the location by
    // containing(); the other kinds ask their finder about the caret directly.
    if (kind == "paragraph") {
        const auto paragraphs = text::paragraphRangesInRange(text, whole);
        const Range *found = containing(paragraphs, location);
        return found ? *found : platform::notFoundRange();
    }
    if (kind == "list") return text::listRangeForRange(text, caret);
    if (kind == "item" || kind == "marker") {
        const auto item = itemAt(text, location);
        if (!item) return platform::notFoundRange();
        return kind == "item" ? item->second : item->first;
    }
    if (kind == "table") return text::tableRangeForRange(text, caret);
    if (kind == "quote") {
        const auto quotes = text::blockquoteRangesInRange(text, whole);
        const Range *found = quotes ? containing(*quotes, location) : nullptr;
        return found ? *found : platform::notFoundRange();
    }
    return text::criticMarkupRangeForLocation(text, location);
}

constexpr const char *kKinds[] = {"block", "paragraph", "list",  "item",  "marker",
                                  "table", "caption",   "quote", "critic"};

} // namespace

int runRange(const Invocation &invocation)
{
    const std::string &kind = invocation.arguments[0];
    // The kind is checked before the file is loaded, so a misspelt one is a usage error even if
    // the file cannot be read.
    if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) {
        return fail(kExitUsage, "unknown range kind '" + kind +
                                    "' (block, paragraph, list, item, marker, table, caption, "
                                    "quote, critic)");
    }
    std::string error;
    const auto document = loadDocument(invocation.arguments[1], error);
    if (!document) return fail(kExitInputError, error);
    const OffsetUnits units(document->text, invocation.has(OptionUtf8));
    const auto location = units.parse(invocation.arguments[2]);
    if (!location)
        return fail(kExitUsage, "OFFSET must be a number, not '" + invocation.arguments[2] + "'");
    // A number past the end is a fault of the input, unlike a word that is no number, which is a
    // usage error. It has to be caught here, before NotFound is used as a location.
    if (*location == platform::NotFound) {
        return fail(kExitInputError, "offset " + invocation.arguments[2] +
                                         " lies past the end of " + document->name);
    }
    const bool json = invocation.has(OptionJson);
    if (kind == "caption") {
        const auto caption = text::captionForTableAtRange(document->text, makeRange(*location, 0));
        if (json) {
            return printJson(
                {{"kind", kind}, {"caption", caption ? jsonString(*caption) : nlohmann::json()}});
        }
        return printText(caption ? platform::toUTF8(*caption) + "\n" : "none\n");
    }
    const Range range = findRange(kind, document->text, *location);
    // Finding nothing is a valid answer, printed as "none" or found: false, and not an error.
    if (platform::rangeIsNotFound(range)) {
        if (json) return printJson({{"kind", kind}, {"found", false}});
        return printText("none\n");
    }
    // The finders work in the text's own offsets; the result is turned back into the units in
    // which OFFSET was given.
    const auto [start, length] = units.shown(range);
    if (json) {
        return printJson(
            {{"kind", kind}, {"found", true}, {"location", start}, {"length", length}});
    }
    return printText(std::to_string(start) + " " + std::to_string(length) + "\n");
}

} // namespace tolv::cli::doc
