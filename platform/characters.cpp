// Character classes through ICU's character properties, so that letters and spaces outside
// the basic plane count like any others.
#include "platform/characters.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace tolv::platform {

// An index in the middle of a pair is taken as it is: for the units D83D DE00, index 0 gives
// 0x1F600 with length 2, but index 1 gives the lone trail DE00 with length 1.
char32_t codePointAt(StringView text, size_t index, size_t *units)
{
    if (index >= text.size()) {
        // A length of 0 marks the end of the text, since the returned 0 alone could also be a real
        // U+0000, which has length 1.
        if (units) *units = 0;
        return 0;
    }
    const char16_t first = text[index];
    if (U16_IS_LEAD(first) && index + 1 < text.size() && U16_IS_TRAIL(text[index + 1])) {
        if (units) *units = 2;
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(first, text[index + 1]));
    }
    if (units) *units = 1;
    return first;
}

char32_t codePointBefore(StringView text, size_t index, size_t *units)
{
    // Here an index equal to the size is valid and reads the last code point, unlike in
    // codePointAt.
    if (index == 0 || index > text.size()) {
        if (units) *units = 0;
        return 0;
    }
    const char16_t last = text[index - 1];
    if (U16_IS_TRAIL(last) && index >= 2 && U16_IS_LEAD(text[index - 2])) {
        if (units) *units = 2;
        return static_cast<char32_t>(U16_GET_SUPPLEMENTARY(text[index - 2], last));
    }
    if (units) *units = 1;
    return last;
}

size_t boundaryAtOrBefore(StringView text, size_t index)
{
    if (index >= text.size()) return text.size();
    // Only a trail that follows its lead is moved: in D83D DE00, index 1 becomes 0 here and 2 in
    // boundaryAtOrAfter.
    if (index > 0 && U16_IS_TRAIL(text[index]) && U16_IS_LEAD(text[index - 1])) return index - 1;
    return index;
}

size_t boundaryAtOrAfter(StringView text, size_t index)
{
    if (index >= text.size()) return text.size();
    if (index > 0 && U16_IS_TRAIL(text[index]) && U16_IS_LEAD(text[index - 1])) return index + 1;
    return index;
}

bool isWhiteSpace(char32_t c)
{
    // Tab needs its own test because its general category is control, not space separator.
    return c == u'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isLineBreak(char32_t c)
{
    switch (c) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isAlphanumeric(char32_t c)
{
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool isRegexSpace(char32_t c)
{
    // Vertical tab and U+0085 are control characters outside this list, so they fail here though
    // isLineBreak accepts them.
    if (c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r') return true;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_Z_MASK) != 0;
}

} // namespace tolv::platform
