/*
 * gstring.h — the growable byte string every writer prints into.
 */
#ifndef TOLV_LIBRARY_GSTRING_H
#define TOLV_LIBRARY_GSTRING_H

#include <stdbool.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Growable, always NUL-terminated byte string. Invariant: len + 1 <= capacity, str[len] == 0;
 * capacity is 1024 times a power of two and never shrinks. */
typedef struct GString {
    char *str;
    size_t capacity;
    size_t len;
} GString;

GString *g_string_new(const char *text);              /* text copied; null is empty */
char *g_string_free(GString *buffer, bool free_text); /* !free_text: caller owns the text,
                                                       * reallocated to its own length */
void g_string_append(GString *buffer, const char *text);
void g_string_append_c(GString *buffer, char byte);
void g_string_append_printf(GString *buffer, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
void g_string_prepend(GString *buffer, const char *text);

#ifdef __cplusplus
}

#include <memory>

namespace tolv {

struct ReleaseBuffer {
    void operator()(GString *buffer) const { g_string_free(buffer, true); }
};

// A buffer released with its text when it goes out of scope, so that a failed allocation
// (std::bad_alloc) on the way loses nothing; release() hands the buffer over.
using OwnedBuffer = std::unique_ptr<GString, ReleaseBuffer>;

// Appends `count` bytes (which may lie in the buffer's own text).
void append_bytes(GString *buffer, const char *bytes, size_t count);

} // namespace tolv
#endif

#endif
