#include "library/stack_room.h"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

namespace tolv {

namespace {

struct StackBounds {
    uintptr_t low = 0;
    uintptr_t high = 0; // low == high: not known
};

// The main thread's stack is read from the layout the kernel gives it, where it can be: for the
// main thread glibc's pthread_getattr_np reads and parses /proc/self/maps, a seventh of the
// instructions of a small conversion. The program's file name is the last string the kernel
// places on the main stack, just below a pointer-sized end marker at the top of the stack's
// mapping; the stack may grow down from that top to its soft resource limit, which is also the
// low end glibc reports. Where the layout does not hold (the top not a page boundary) or the
// limit does not bound the stack alone, glibc reads the mapping.
//
// Up to this limit the kernel keeps other mappings well below the stack (it leaves at least
// 128 MiB between the stack's top and the mappings it places), so that the limit alone decides
// the stack's low end; a larger or unlimited stack may end at a neighbouring mapping instead.
constexpr rlim_t kLargestLimitAlone = rlim_t(64) << 20;

StackBounds main_stack_bounds()
{
    StackBounds bounds;
    if (getpid() != gettid()) return bounds;
    const auto *name = reinterpret_cast<const char *>(getauxval(AT_EXECFN));
    rlimit limit{};
    if (!name || getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > kLargestLimitAlone)
        return bounds;
    const uintptr_t top =
        reinterpret_cast<uintptr_t>(name) + std::strlen(name) + 1 + sizeof(void *);
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || top % uintptr_t(page) != 0 || top < limit.rlim_cur) return bounds;
    bounds.low = top - limit.rlim_cur;
    bounds.high = top;
    return bounds;
}

StackBounds read_stack_bounds()
{
    if (const StackBounds main = main_stack_bounds(); main.low != main.high) return main;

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
    // Read once per thread: a thread's bounds do not change, and reading them costs a system
    // call or more.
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
