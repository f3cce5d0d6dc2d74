// The library's own way into GString: appending a run of bytes at once, which the public
// interface (NUL-terminated text or one byte) has no call for.
#ifndef TOLV_LIBRARY_GSTRING_INTERNAL_H
#define TOLV_LIBRARY_GSTRING_INTERNAL_H

#include <cstddef>

#include "tolv/tolv.h"

namespace tolv {

// Appends `count` bytes (which may lie in the buffer's own text).
void append_bytes(GString *buffer, const char *bytes, size_t count);

} // namespace tolv

#endif
