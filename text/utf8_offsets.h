// utf8_offsets.h — offsets between the UTF-16 text and its UTF-8 form.
//
//   byteOffsetForCharacterOffset(text, offset)   UTF-16 offset -> UTF-8 byte offset
//   characterOffsetForByteOffset(text, offset)   UTF-8 byte offset -> UTF-16 offset
// Both walk the code points, so the answer is exact: an offset inside a character (between
// the two units of a surrogate pair, or inside a multi-byte sequence) answers the start of
// that character. An offset below 0 or past the end answers NotFound. Unpaired surrogates
// count as the three bytes of U+FFFD, as the UTF-8 conversion writes them.
#ifndef TOLV_TEXT_UTF8_OFFSETS_H
#define TOLV_TEXT_UTF8_OFFSETS_H

#include "text/text_range.h"

namespace tolv::text {

int64_t byteOffsetForCharacterOffset(StringView text, int64_t offset);
int64_t characterOffsetForByteOffset(StringView text, int64_t offset);

} // namespace tolv::text

#endif
