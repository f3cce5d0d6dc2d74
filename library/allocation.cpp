/*
 * Turns a null from the C allocators into one shared exception, so callers test no results.
 */
#include "library/allocation.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tolv {

void throw_out_of_memory()
{
    throw std::bad_alloc();
}

void *checked_malloc(size_t size)
{
    // malloc(0) may answer null, which would pass for exhausted memory.
    void *block = std::malloc(size ? size : 1);
    if (!block) throw_out_of_memory();
    return block;
}

void *checked_calloc(size_t count, size_t size)
{
    void *block = std::calloc(count ? count : 1, size ? size : 1);
    if (!block) throw_out_of_memory();
    return block;
}

void *checked_realloc(void *block, size_t size)
{
    // Size 0 could free the block and answer null, breaking the promise that it survives a throw.
    void *grown = std::realloc(block, size ? size : 1);
    if (!grown) throw_out_of_memory();
    return grown;
}

char *checked_strdup(const char *text)
{
    if (!text) return nullptr;
    char *copy = strdup(text);
    if (!copy) throw_out_of_memory();
    return copy;
}

char *checked_strndup(const char *text, size_t length)
{
    if (!text) return nullptr;
    // Stops at an earlier NUL: "ab" with length 5 copies two characters.
    char *copy = strndup(text, length);
    if (!copy) throw_out_of_memory();
    return copy;
}

} // namespace tolv
