/*
 * Builds and applies replacements in UTF-16 text while keeping surrogate pairs whole. snapRange
 * clips an incoming range or answers no range; replacementEdits indexes its range unchecked, so it
 * needs one that fits. Positions stay those of the unedited text throughout, so no edit has to be
 * shifted by those before it.
 */
#include "text/text_edits.h"

#include <unicode/utf16.h>

namespace tolv::text {

namespace {

// True when `position` lies between the two units of a surrogate pair.
bool splitsPair(StringView text, size_t position)
{
    return position > 0 && position < text.size() && U16_IS_LEAD(text[position - 1]) &&
           U16_IS_TRAIL(text[position]);
}

} // namespace

Range snapRange(StringView text, Range range)
{
    if (range.location == NotFound || range.location < 0 || range.length < 0) return noRange();
    const int64_t length = textLength(text);
    // Must come before clipRange, which would turn a start past the end into an empty range at the
    // end.
    if (range.location > length) return noRange();
    Range clipped = clipRange(range, length);
    size_t start = static_cast<size_t>(clipped.location);
    size_t end = static_cast<size_t>(rangeMax(clipped));
    if (splitsPair(text, start)) --start;
    // Both ends are tested on their own, so an empty range inside a pair grows to cover it: {1, 0}
    // in a text of one pair becomes {0, 2}.
    if (splitsPair(text, end)) ++end;
    return platform::makeRange(static_cast<int64_t>(start), static_cast<int64_t>(end - start));
}

std::optional<String> applyEdits(StringView text, const TextEdits &edits)
{
    String result;
    result.reserve(text.size());
    int64_t copied = 0;
    for (const TextEdit &edit : edits) {
        // An edit may start exactly where the last one ended. A failure drops the partial result.
        if (!rangeFits(edit.range, textLength(text)) || edit.range.location < copied) {
            return std::nullopt;
        }
        result.append(text.substr(static_cast<size_t>(copied),
                                  static_cast<size_t>(edit.range.location - copied)));
        result.append(edit.replacement);
        copied = rangeMax(edit.range);
    }
    result.append(text.substr(static_cast<size_t>(copied)));
    return result;
}

TextEdits replacementEdits(StringView text, Range range, StringView replacement)
{
    const StringView old =
        text.substr(static_cast<size_t>(range.location), static_cast<size_t>(range.length));
    size_t prefix = 0;
    while (prefix < old.size() && prefix < replacement.size() &&
           old[prefix] == replacement[prefix]) {
        ++prefix;
    }
    // Back to a code point boundary in both texts (they agree up to `prefix`).
    if (prefix > 0 && prefix < old.size() && U16_IS_TRAIL(old[prefix]) &&
        U16_IS_LEAD(old[prefix - 1])) {
        --prefix;
    } else if (prefix > 0 && prefix < replacement.size() && U16_IS_TRAIL(replacement[prefix]) &&
               U16_IS_LEAD(replacement[prefix - 1])) {
        --prefix;
    }
    if (prefix == old.size() && prefix == replacement.size()) return {};
    size_t suffix = 0;
    // Counting only what the prefix left keeps the two from overlapping, so the subtractions below
    // cannot wrap: "aa" to "aaa" has prefix 2 and suffix 0, and inserts one "a" at the end.
    while (suffix < old.size() - prefix && suffix < replacement.size() - prefix &&
           old[old.size() - 1 - suffix] == replacement[replacement.size() - 1 - suffix]) {
        ++suffix;
    }
    // The suffix must start on a boundary too: not on the trail unit of a pair.
    while (suffix > 0 && U16_IS_TRAIL(old[old.size() - suffix]) && old.size() - suffix > prefix &&
           U16_IS_LEAD(old[old.size() - suffix - 1])) {
        --suffix;
    }
    // Checked for each text separately, because the units before the shared suffix can differ: one
    // may be a lead where the other is not.
    while (suffix > 0 && U16_IS_TRAIL(replacement[replacement.size() - suffix]) &&
           replacement.size() - suffix > prefix &&
           U16_IS_LEAD(replacement[replacement.size() - suffix - 1])) {
        --suffix;
    }
    const int64_t start = range.location + static_cast<int64_t>(prefix);
    const int64_t removed = static_cast<int64_t>(old.size() - prefix - suffix);
    return {TextEdit{platform::makeRange(start, removed),
                     String(replacement.substr(prefix, replacement.size() - prefix - suffix))}};
}

void appendEdits(TextEdits &edits, TextEdits more)
{
    for (TextEdit &edit : more) edits.push_back(std::move(edit));
}

} // namespace tolv::text
