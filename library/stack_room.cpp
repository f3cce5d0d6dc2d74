#include "library/stack_room.h"

#include <pthread.h>

namespace tolv {

namespace {

struct StackBounds {
    uintptr_t low = 0;
    uintptr_t high = 0; // low == high: not known
};

StackBounds read_stack_bounds()
{
    StackBounds bounds;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return bounds;
    void *low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0 && low) {
        bounds.low = reinterpret_cast<uintptr_t>(low);
        bounds.high = bounds.low + size;
    }
    pthread_attr_destroy(&attributes);
    return bounds;
}

} // namespace

uintptr_t stack_floor()
{
    // Read once per thread: for the main thread glibc reads /proc/self/maps, which made a
    // conversion of a small document a quarter slower when read for every conversion.
    thread_local const StackBounds bounds = read_stack_bounds();
    // A conversion on another stack than the thread's own (a coroutine's, a signal's) has no
    // known floor, and keeps to the depth bounds alone.
    const uintptr_t sp = stack_pointer();
    if (sp < bounds.low || sp >= bounds.high) return 0;
    // A stack smaller than the reserve leaves the parse no room at all: every rule then fails
    // at once and the conversion gives what a parse past its bound gives.
    return bounds.low + kStackReserve;
}

} // namespace tolv
