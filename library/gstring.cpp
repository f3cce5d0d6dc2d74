/*
 * gstring.cpp — the growable, always NUL-terminated byte string every writer prints into.
 *
 * Capacity starts at 1024 and only ever doubles, so n appended bytes cost amortised O(n) and
 * the capacity is always 1024 times a power of two. A buffer that cannot grow throws
 * std::bad_alloc (library/allocation.h): writers have no way to report a half-printed document,
 * and going on would lose output silently, so the conversion ends at once and its entry point
 * reports the failure. The buffer stays as it was, valid and NUL-terminated.
 */
#include "library/gstring.h"
#include "library/allocation.h"
#include "library/gstring.h"
#include "tolv/compat.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t initial_capacity = 1024;

[[noreturn]] void out_of_memory()
{
    tolv::throw_out_of_memory();
}

// Smallest capacity 1024 * 2^k that holds `needed` bytes (text plus NUL), starting from
// `capacity`. Throws std::bad_alloc if doubling would overflow.
size_t grown_capacity(size_t capacity, size_t needed)
{
    while (capacity < needed) {
        if (capacity > SIZE_MAX / 2) out_of_memory();
        capacity *= 2;
    }
    return capacity;
}

// Makes room for `extra` more bytes after the current text; reallocates at most once.
void reserve_extra(GString *buffer, size_t extra)
{
    if (extra > SIZE_MAX - buffer->len - 1) out_of_memory();
    size_t needed = buffer->len + extra + 1;
    if (needed <= buffer->capacity) return;
    size_t capacity = grown_capacity(buffer->capacity, needed);
    char *grown = static_cast<char *>(std::realloc(buffer->str, capacity));
    if (grown == nullptr) out_of_memory();
    buffer->str = grown;
    buffer->capacity = capacity;
}

// Where `bytes` stands in the buffer's own text, or -1 when it points elsewhere (growing the
// buffer would move text that points into it). Computed on addresses, before any growth.
ptrdiff_t offset_in(const GString *buffer, const char *bytes)
{
    const auto address = reinterpret_cast<uintptr_t>(bytes);
    const auto start = reinterpret_cast<uintptr_t>(buffer->str);
    if (address < start || address >= start + buffer->capacity) return -1;
    return static_cast<ptrdiff_t>(address - start);
}

} // namespace

void tolv::append_bytes(GString *buffer, const char *bytes, size_t count)
{
    const ptrdiff_t own = offset_in(buffer, bytes);
    reserve_extra(buffer, count);
    if (own >= 0) bytes = buffer->str + own;
    std::memcpy(buffer->str + buffer->len, bytes, count);
    buffer->len += count;
    buffer->str[buffer->len] = '\0';
}

using tolv::append_bytes;

extern "C" {

GString *g_string_new(const char *text)
{
    if (text == nullptr) text = "";
    size_t length = std::strlen(text);
    size_t capacity = grown_capacity(initial_capacity, length + 1);
    auto *buffer = static_cast<GString *>(tolv::checked_malloc(sizeof(GString)));
    char *str = static_cast<char *>(std::malloc(capacity));
    if (str == nullptr) {
        std::free(buffer);
        out_of_memory();
    }
    std::memcpy(str, text, length + 1);
    buffer->str = str;
    buffer->capacity = capacity;
    buffer->len = length;
    return buffer;
}

char *g_string_free(GString *buffer, bool free_text)
{
    if (buffer == nullptr) return nullptr;
    char *text = buffer->str;
    const size_t used = buffer->len + 1;
    // Only a text in less than half its buffer: a buffer that grew by doubling is at least half
    // full, and giving back the tail of a large block leaves a hole that the heap cannot return
    // and later requests rarely fit (quoted lines 64 deep, 4 MB: 68 MB peak before shrinking
    // every text, 180 MB after).
    const bool oversized = buffer->capacity / 2 > used;
    std::free(buffer);
    if (free_text) {
        std::free(text);
        return nullptr;
    }
    // The text outlives its buffer as a node's string or a conversion's result: most are a few
    // bytes in a buffer of 1024. Kept at its own size, it holds no more than it needs (when
    // shrinking fails, the text stays where it is, which is just as valid).
    if (oversized) {
        if (char *fitted = static_cast<char *>(std::realloc(text, used))) text = fitted;
    }
    return text;
}

void g_string_append(GString *buffer, const char *text)
{
    if (buffer == nullptr || text == nullptr || *text == '\0') return;
    append_bytes(buffer, text, std::strlen(text));
}

void g_string_append_c(GString *buffer, char byte)
{
    if (buffer == nullptr) return;
    if (buffer->len + 2 <=
        buffer->capacity) { // room for the byte and the NUL: the writers' hot path
        buffer->str[buffer->len++] = byte;
        buffer->str[buffer->len] = '\0';
        return;
    }
    append_bytes(buffer, &byte, 1);
}

void g_string_append_printf(GString *buffer, const char *format, ...)
{
    if (buffer == nullptr || format == nullptr) return;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        return; // formatting failed: nothing is appended
    }
    // Formatted into a temporary first, so a failure leaves the buffer as it was.
    auto *formatted = static_cast<char *>(std::malloc(static_cast<size_t>(length) + 1));
    if (formatted == nullptr) {
        va_end(args);
        out_of_memory();
    }
    int written = std::vsnprintf(formatted, static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    try {
        if (written == length) append_bytes(buffer, formatted, static_cast<size_t>(length));
    } catch (...) {
        std::free(formatted);
        throw;
    }
    std::free(formatted);
}

void g_string_prepend(GString *buffer, const char *text)
{
    if (buffer == nullptr || text == nullptr || *text == '\0') return;
    size_t count = std::strlen(text);
    if (offset_in(buffer, text) >= 0) {
        // Prepending part of the buffer's own text: copy it out before moving anything.
        char *copy = tolv::checked_strndup(text, count);
        g_string_prepend(buffer, copy);
        std::free(copy);
        return;
    }
    reserve_extra(buffer, count);
    std::memmove(buffer->str + count, buffer->str, buffer->len + 1);
    std::memcpy(buffer->str, text, count);
    buffer->len += count;
}

} // extern "C"
