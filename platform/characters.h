// characters.h — code points and the character classes of the text services, over UTF-16.
//
//   codePointAt(text, index, &units)   the code point starting at `index` and its length in
//                                      units (an unpaired surrogate is itself, length 1).
//   codePointBefore(text, index, &units)
//                                      the code point ending just before `index`.
//   boundaryAtOrBefore / boundaryAtOrAfter
//                                      `index` moved off the middle of a surrogate pair.
//   isWhiteSpace        Unicode space separators and tab.
//   isLineBreak         line feed, carriage return, line and paragraph separators, form feed,
//                       vertical tab, next line.
//   isAlphanumeric      Unicode letters, marks and numbers.
//   isRegexSpace        what an ICU "\s" matches: tab, line feed, form feed, carriage return
//                       and the separators (Z).
#ifndef TOLV_PLATFORM_CHARACTERS_H
#define TOLV_PLATFORM_CHARACTERS_H

#include <cstddef>

#include "platform/text.h"

namespace tolv::platform {

char32_t codePointAt(StringView text, size_t index, size_t *units = nullptr);
char32_t codePointBefore(StringView text, size_t index, size_t *units = nullptr);
size_t boundaryAtOrBefore(StringView text, size_t index);
size_t boundaryAtOrAfter(StringView text, size_t index);

bool isWhiteSpace(char32_t c);
bool isLineBreak(char32_t c);
bool isAlphanumeric(char32_t c);
bool isRegexSpace(char32_t c);

} // namespace tolv::platform

#endif
