// Allocation for the conversion core. A failed allocation throws std::bad_alloc, as operator
// new does, and the public entry points catch it: the conversion then ends as a failure
// (a null result, or TOLV_STATUS_OUT_OF_MEMORY), the host goes on, and nothing is dereferenced
// that was never allocated. No helper here ends the process.
#ifndef TOLV_LIBRARY_ALLOCATION_H
#define TOLV_LIBRARY_ALLOCATION_H

#include <cstddef>

namespace tolv {

void *checked_malloc(size_t size);
void *checked_calloc(size_t count, size_t size);
void *checked_realloc(void *block, size_t size); // the block stays valid when this throws
char *checked_strdup(const char *text);          // null stays null
char *checked_strndup(const char *text, size_t length);

// Throws std::bad_alloc; for sizes that would overflow and for allocators of other kinds.
[[noreturn]] void throw_out_of_memory();

} // namespace tolv

#endif
