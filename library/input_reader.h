// The one reader of outside text, for the command line and the preview: bytes of a file in
// whatever encoding it came in, made into the UTF-8 the conversion reads (declared in the
// public header as tolv_decode_text). Internal helpers for tests are below.
#ifndef TOLV_LIBRARY_INPUT_READER_H
#define TOLV_LIBRARY_INPUT_READER_H

#include <cstddef>
#include <string>
#include <string_view>

#include "tolv/compat.h"

namespace tolv {

// The encoding the bytes are in, by the rules of tolv_decode_text.
tolv_text_encoding detect_text_encoding(std::string_view bytes);

// The bytes decoded from `encoding` (a byte-order mark already cut off) into UTF-8, with NUL
// and every malformed sequence made U+FFFD. Throws std::bad_alloc.
std::string decode_text(std::string_view bytes, tolv_text_encoding encoding);

} // namespace tolv

#endif
