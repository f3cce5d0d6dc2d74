// The processor clock of parse deadlines.
#ifndef TOLV_LIBRARY_PROCESSOR_CLOCK_H
#define TOLV_LIBRARY_PROCESSOR_CLOCK_H

#include <ctime>

namespace tolv {

// Processor time used by the calling thread, in clock ticks (CLOCKS_PER_SEC a second). Per
// thread, not per process: conversions running on other threads must not use up this one's
// budget.
clock_t thread_processor_clock();

} // namespace tolv

#endif
