#include "library/stack_room.h"

#include <pthread.h>

namespace tolv {

uintptr_t stack_floor()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void *low = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0 && low;
    pthread_attr_destroy(&attributes);
    if (!known) return 0;
    // A stack smaller than the reserve leaves the parse no room at all: every rule then fails
    // at once and the conversion gives what a parse past its bound gives.
    return reinterpret_cast<uintptr_t>(low) + kStackReserve;
}

} // namespace tolv
