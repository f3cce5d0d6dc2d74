// Fuzz target: the text services an editor calls at every keystroke, over arbitrary text. The
// first two bytes are a location (little-endian, taken modulo the text length plus two, so
// that the end and one past it are reached); the rest is the text as UTF-16 units read in
// pairs of bytes, so unpaired surrogates occur as well. Every range answered must lie inside
// the text or be no range.
#include <cstdint>
#include <cstdlib>

#include "platform/log.h"
#include "text/block_ranges.h"
#include "text/critic_changes.h"
#include "text/critic_ranges.h"
#include "text/html_positions.h"
#include "text/labels.h"
#include "text/list_ranges.h"
#include "text/location_tests.h"
#include "text/range_trimming.h"
#include "text/table_ranges.h"
#include "text/utf8_offsets.h"
#include "text/words.h"

namespace {

using namespace tolv::text;

void check(StringView text, Range range)
{
    if (range.location == NotFound) return;
    if (!rangeFits(range, textLength(text))) std::abort();
}

void checkAll(StringView text, const std::optional<std::vector<Range>> &ranges)
{
    if (!ranges) return;
    for (const Range &range : *ranges) check(text, range);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The old list finder logs two lines per call; they would drown the fuzzer's output.
    static const bool quiet = (tolv::platform::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    if (size < 2) return 0;
    const uint16_t seed = static_cast<uint16_t>(data[0] | (data[1] << 8));
    String text;
    for (size_t i = 2; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    const int64_t length = textLength(text);
    const int64_t location = seed % (length + 2);
    const Range caret = tolv::platform::makeRange(location, 0);
    const Range tail = tolv::platform::makeRange(location, length - location);
    const Range whole = tolv::platform::makeRange(0, length);

    check(text, blockRangeForLocation(text, location));
    check(text, blockRangeForRange(text, tail));
    check(text, trimmedRangeOfParagraphAtRange(text, caret));
    check(text, listRangeForLocation(text, location));
    check(text, oldlistRangeForLocation(text, location));
    check(text, listRangeForRange(text, caret));
    checkAll(text, listItemRangesForRange(text, caret));
    checkAll(text, listItemMarkersForRange(text, tail));
    (void)listDepthForLocation(text, location);
    checkAll(text, tableRangesInRange(text, whole));
    for (const CaptionedTable &table : captionedTablesInRange(text, whole))
        check(text, table.range);
    for (const Range &list : listRangesInText(text)) check(text, list);
    check(text, tableRangeForRange(text, caret));
    (void)captionForTableAtRange(text, caret);
    for (const Range &range : paragraphRangesInRange(text, whole)) check(text, range);
    checkAll(text, blockRangesInRange(text, whole));
    int64_t blocksEnd = 0;
    for (const Range &block : blockRangesForText(text)) {
        check(text, block);
        if (block.location < blocksEnd) std::abort(); // in order and apart
        blocksEnd = rangeMax(block);
    }
    checkAll(text, blockquoteRangesInRange(text, whole));
    (void)isLocationInHeader(text, location);
    (void)isLocationInBlockquote(text, location);
    (void)isLocationInListItem(text, location);
    (void)isLocationInVerbatim(text, location);

    check(text, criticMarkupRangeForLocation(text, location));
    check(text, criticMarkupChangeRangeForLocation(text, location));
    check(text, criticMarkupSubstitutionDeletionRangeForLocation(text, location));
    check(text, criticMarkupSubstitutionAdditionRangeForLocation(text, location));
    check(text, criticMarkupCommentRangeForLocation(text, location));
    (void)rangeIsSafeToEdit(text, tail);
    (void)locationIsInsideEmptyCriticMarkup(text, location);
    (void)stringAcceptingChanges(text);
    (void)stringRejectingChanges(text);
    (void)acceptChangeAtLocation(text, location);
    // The edit forms give the string forms' texts.
    if (applyEdits(text, editsAcceptingChanges(text)) != stringAcceptingChanges(text)) std::abort();
    if (applyEdits(text, editsRejectingChanges(text)) != stringRejectingChanges(text)) std::abort();
    String wrapped = text;
    (void)wrapRangeInSubstitution(wrapped, tail);

    (void)definedHeadersAndReferences(text);
    for (const LabelDefinition &definition : labelDefinitions(text)) {
        check(text, definition.brackets);
        check(text, definition.line);
    }
    check(text, rangeOfLabelForRange(text, caret));
    check(text, rangeOfWordAtRange(text, caret));
    check(text, rangeOfNextWordFromRange(text, caret));
    check(text, extendRangeByWhitespace(text, tail));
    check(text, lineRangeForRange(text, caret));
    const int64_t bytes = byteOffsetForCharacterOffset(text, location);
    if (bytes != NotFound) {
        const int64_t back = characterOffsetForByteOffset(text, bytes);
        if (back == NotFound || back > location) std::abort();
    }
    const int64_t inside = locationInsideHTMLForLocation(text, location);
    const int64_t outside = locationOutsideHTMLTag(text, location);
    if (location <= length && (inside > location || outside < location)) std::abort();
    return 0;
}
