/*
 * Converts offsets by walking the text from its start and summing the UTF-8 size of each code
 * point, so the cost grows with the offset. Both directions share utf8Length, which keeps their
 * counts in agreement.
 */
#include "text/utf8_offsets.h"

#include "platform/characters.h"

namespace tolv::text {

namespace {

int64_t utf8Length(char32_t c, size_t units)
{
    if (units == 2) return 4;
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    return 3; // the rest of the basic plane, unpaired surrogates (U+FFFD) included
}

} // namespace

int64_t byteOffsetForCharacterOffset(StringView text, int64_t offset)
{
    if (offset < 0 || offset > textLength(text)) return NotFound;
    const auto target = static_cast<size_t>(offset);
    int64_t bytes = 0;
    size_t position = 0;
    while (position < target) {
        size_t units = 0;
        const char32_t c = platform::codePointAt(text, position, &units);
        if (position + units > target) break; // inside a surrogate pair
        bytes += utf8Length(c, units);
        position += units;
    }
    return bytes;
}

int64_t characterOffsetForByteOffset(StringView text, int64_t offset)
{
    if (offset < 0) return NotFound;
    int64_t bytes = 0;
    size_t position = 0;
    while (position < text.size()) {
        if (bytes >= offset) return static_cast<int64_t>(position);
        size_t units = 0;
        const char32_t c = platform::codePointAt(text, position, &units);
        const int64_t next = bytes + utf8Length(c, units);
        // For a two-byte character at the start, byte offset 1 gives next = 2, so the answer is 0.
        if (next > offset) return static_cast<int64_t>(position); // inside the sequence
        bytes = next;
        position += units;
    }
    // The loop never tests the position after the last character; this accepts it, and offset 0 of
    // an empty text.
    return bytes == offset ? textLength(text) : NotFound;
}

} // namespace tolv::text
