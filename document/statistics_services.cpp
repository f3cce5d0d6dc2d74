// Statistics and the joining of hard-wrapped paragraphs.
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "document/tolv_string.h"
#include "platform/log.h"
#include "text/block_ranges.h"
#include "text/editing.h"
#include "text/metadata_block.h"

namespace tolv {

using platform::Range;

namespace {

// Characters are code points, and lines are only those that hold something other than white space.
struct Counts {
    int64_t words = 0;
    int64_t lines = 0;
    int64_t characters = 0;
};

// One pass, with a word counted at each step from blank to non-blank. For "a b\r\n\r\nc" it gives
// 3 words, 2 lines and 8 characters, since each line end unit is a character too.
Counts countText(platform::StringView text)
{
    Counts counts;
    bool inWord = false;
    bool lineHasContent = false;
    for (size_t at = 0; at < text.size();) {
        UChar32 c = 0;
        // Moves `at` past one code point, so a surrogate pair counts as one character.
        U16_NEXT(text.data(), at, text.size(), c);
        ++counts.characters;
        const bool lineBreak = c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x85;
        const bool blank = lineBreak || u_isUWhiteSpace(c);
        if (!blank && !inWord) ++counts.words;
        inWord = !blank;
        if (!blank) lineHasContent = true;
        if (lineBreak) {
            // Clearing the flag after each break keeps "\r\n" from counting a line twice: the "\n"
            // finds no content.
            if (lineHasContent) ++counts.lines;
            lineHasContent = false;
        }
    }
    // The last line may have no line end.
    if (lineHasContent) ++counts.lines;
    return counts;
}

} // namespace

void TolvString::updateStatistics()
{
    bool expected = true;
    // True means idle. The caller that swaps it to false does the count, and others return at once
    // without waiting.
    if (!statsAreComplete_.compare_exchange_strong(expected, false)) return; // a count runs
    if (const MutableText text = string()) {
        const Counts counts = countText(String(*text));
        setWordCount(counts.words);
        setLineCount(counts.lines);
        setCharacterCount(counts.characters);
    }
    // Set even when there was no text, or every later call would return early.
    statsAreComplete_.store(true);
}

bool TolvString::cleanParagraphs()
{
    if (readonly()) {
        platform::log("tried to clean paragraphs in readonly string");
        return false;
    }
    const MutableText text = string();
    if (!text) return false;
    const Range metadata = rangeOfMetaData();
    // The paragraphs start after the metadata block, whose lines must not be joined.
    const int64_t start = platform::rangeIsNotFound(metadata) ? 0 : platform::rangeMax(metadata);
    const String source = *text;
    const Range body = platform::makeRange(start, text::textLength(source) - start);
    // The edits are worked out on the copy and made on the live text; `false` stands for
    // read-only, ruled out above.
    return text::applyEditsToText(*text, text::unwrapParagraphWithRange(source, body), false);
}

bool TolvString::unwrapParagraphsInRange(Range range)
{
    const MutableText text = string();
    // Checked before `substr`, which throws when the location is past the end.
    if (!text || !text::rangeFits(range, text::textLength(*text))) {
        platform::log("invalid range in unwrapParagraphsInRange");
        return false;
    }
    if (readonly()) {
        platform::log("tried to unwrap paragraphs in readonly string");
        return false;
    }
    String copy =
        text->substr(static_cast<size_t>(range.location), static_cast<size_t>(range.length));
    // Without a result the copy stays as it was.
    if (auto joined = text::applyEdits(
            copy, text::unwrapParagraphWithRange(copy, platform::wholeRange(copy)))) {
        copy = std::move(*joined);
    }
    // Quotes are looked for only now, because joining the paragraphs shifts offsets.
    if (const auto quotes = text::blockquoteRangesInRange(copy, platform::wholeRange(copy))) {
        // From last to first, so that the earlier ranges stay where they are.
        for (auto quote = quotes->rbegin(); quote != quotes->rend(); ++quote) {
            if (auto joined =
                    text::applyEdits(copy, text::unwrapBlockquoteWithRange(copy, *quote))) {
                copy = std::move(*joined);
            }
        }
    }
    // The live text changes once, here, over the original range, though the copy may have another
    // length.
    text->replace(static_cast<size_t>(range.location), static_cast<size_t>(range.length), copy);
    return true;
}

bool TolvString::unwrapParagraphs()
{
    const MutableText text = string();
    if (!text) return false;
    const Range metadata = rangeOfMetaData();
    const int64_t start = platform::rangeIsNotFound(metadata) ? 0 : platform::rangeMax(metadata);
    // The read-only check is left to this call, which joins block quotes as well, unlike
    // cleanParagraphs.
    return unwrapParagraphsInRange(platform::makeRange(start, text::textLength(*text) - start));
}

} // namespace tolv
