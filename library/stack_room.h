// How much native stack the calling thread has left, for the recursions of a conversion.
#ifndef TOLV_LIBRARY_STACK_ROOM_H
#define TOLV_LIBRARY_STACK_ROOM_H

#include <cstddef>
#include <cstdint>

namespace tolv {

// Stack a conversion keeps free below the deepest frame its parse may push: the writers walk
// the finished tree from the top of the conversion again, and the calls below the recursion
// (allocation, ICU, libxml2, formatted printing, a sanitizer's own reports) need room of their
// own. The deepest trees the parse builds were converted with 12 KiB to spare, under
// AddressSanitizer too; the reserve is a few times that, and doubled for a sanitizer's larger
// frames.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStackReserve = 64 << 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kStackReserve = 64 << 10;
#else
constexpr size_t kStackReserve = 32 << 10;
#endif
#else
constexpr size_t kStackReserve = 32 << 10;
#endif

// The lowest address the calling thread's recursion may reach: the low end of its stack plus
// kStackReserve, from the thread's stack bounds (on glibc the main thread's from its resource
// limit), read at its first call on a thread. Called once per conversion; 0 when the bounds
// cannot be read or the caller runs on another stack, which leaves the recursion to its depth
// bounds alone.
uintptr_t stack_floor();

// The stack pointer of the caller, read without a call or a frame pointer: cheap enough to
// compare with a floor on every rule call.
inline __attribute__((always_inline)) uintptr_t stack_pointer()
{
    uintptr_t sp;
#if defined(__x86_64__)
    asm("mov %%rsp, %0" : "=r"(sp));
#elif defined(__aarch64__)
    asm("mov %0, sp" : "=r"(sp));
#else
    sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
    return sp;
}

} // namespace tolv

#endif
