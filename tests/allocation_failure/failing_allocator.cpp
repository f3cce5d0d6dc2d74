#include "failing_allocator.h"

#include <malloc.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tests/support/sanitizers.h"

// The allocator underneath. AddressSanitizer's run-time defines malloc and the others as weak
// names of its __interceptor_ functions, so a program's own malloc takes their place and can
// still reach them; without it the C library's own entry points are the ones below.
extern "C" {
#ifdef TOLV_UNDER_ASAN
void *__interceptor_malloc(std::size_t size);
void *__interceptor_calloc(std::size_t count, std::size_t size);
void *__interceptor_realloc(void *block, std::size_t size);
std::size_t __sanitizer_get_current_allocated_bytes();
#define UNDERLYING_MALLOC __interceptor_malloc
#define UNDERLYING_CALLOC __interceptor_calloc
#define UNDERLYING_REALLOC __interceptor_realloc
#else
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
void __libc_free(void *block);
#define UNDERLYING_MALLOC __libc_malloc
#define UNDERLYING_CALLOC __libc_calloc
#define UNDERLYING_REALLOC __libc_realloc
#endif
}

namespace {

// Plain globals: the conversions under trial run on one thread, and these are read before
// main (the run-time allocates early), so they need no constructor.
bool armed = false;
bool persisting = false;
bool failure_struck = false;
std::size_t chosen = 0;
std::size_t requested = 0;
#ifndef TOLV_UNDER_ASAN
long long live_bytes = 0; // AddressSanitizer counts them itself
#endif

// Keeps live_bytes for a block made (or, with a negative sign, about to be released).
void *counted(void *block, int sign = 1)
{
#ifndef TOLV_UNDER_ASAN
    if (block != nullptr) live_bytes += sign * static_cast<long long>(malloc_usable_size(block));
#else
    (void)sign;
#endif
    return block;
}

// Counts one request; true when it is the one to fail.
bool should_fail()
{
    if (!armed) return false;
    ++requested;
    if (requested < chosen || (requested > chosen && !persisting)) return false;
    failure_struck = true;
    errno = ENOMEM;
    return true;
}

} // namespace

namespace failing_allocator {

void arm(std::size_t failure, bool persistent)
{
    chosen = failure;
    persisting = persistent;
    requested = 0;
    failure_struck = false;
    armed = true;
}

std::size_t disarm()
{
    armed = false;
    return requested;
}

bool struck()
{
    return failure_struck;
}

long long bytes_in_use()
{
#ifdef TOLV_UNDER_ASAN
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return live_bytes;
#endif
}

} // namespace failing_allocator

extern "C" {

void *malloc(std::size_t size)
{
    return should_fail() ? nullptr : counted(UNDERLYING_MALLOC(size));
}

void *calloc(std::size_t count, std::size_t size)
{
    return should_fail() ? nullptr : counted(UNDERLYING_CALLOC(count, size));
}

void *realloc(void *block, std::size_t size)
{
    // realloc(block, 0) releases the block; that is no request for memory.
    const bool releases = block != nullptr && size == 0;
    if (!releases && should_fail()) return nullptr;
    counted(block, -1);
    void *moved = UNDERLYING_REALLOC(block, size);
    // A failed realloc leaves the block as it was.
    counted(moved != nullptr || releases ? moved : block);
    return moved;
}

#ifndef TOLV_UNDER_ASAN
void free(void *block)
{
    counted(block, -1);
    __libc_free(block);
}
#endif

// AddressSanitizer copies strings into blocks of its own, past malloc; these keep the copies
// countable under it, and are what the C library does without it.
char *strdup(const char *text)
{
    const std::size_t length = std::strlen(text);
    auto *copy = static_cast<char *>(malloc(length + 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

char *strndup(const char *text, std::size_t limit)
{
    const std::size_t length = strnlen(text, limit);
    auto *copy = static_cast<char *>(malloc(length + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

} // extern "C"

// The C++ run-time's operator new calls malloc, but AddressSanitizer replaces operator new with
// its own, which does not: these route every form through the malloc above.
namespace {

void *new_block(std::size_t size)
{
    void *block = malloc(size != 0 ? size : 1);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

} // namespace

void *operator new(std::size_t size)
{
    return new_block(size);
}
void *operator new[](std::size_t size)
{
    return new_block(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return malloc(size != 0 ? size : 1);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return malloc(size != 0 ? size : 1);
}
void operator delete(void *block) noexcept
{
    free(block);
}
void operator delete[](void *block) noexcept
{
    free(block);
}
void operator delete(void *block, std::size_t) noexcept
{
    free(block);
}
void operator delete[](void *block, std::size_t) noexcept
{
    free(block);
}
void operator delete(void *block, const std::nothrow_t &) noexcept
{
    free(block);
}
void operator delete[](void *block, const std::nothrow_t &) noexcept
{
    free(block);
}
