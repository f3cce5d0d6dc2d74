/*
 * Reads the calling thread's CPU time, falling back to the whole process's if that fails.
 */
#include "library/processor_clock.h"

namespace tolv {

clock_t thread_processor_clock()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return clock();
    // Rounds down: at 1,000,000 ticks a second, 1,999 ns counts as 1 tick.
    return static_cast<clock_t>(now.tv_sec) * CLOCKS_PER_SEC +
           static_cast<clock_t>(now.tv_nsec / (1000000000L / CLOCKS_PER_SEC));
}

} // namespace tolv
