#include "tests/support/fast_processor_clock.h"

#include <dlfcn.h>
#include <time.h>

#include <string>

namespace {

// How much later each fast reading is than the one before: more than the fixed allowance of a
// parse even as the suite multiplies it (TOLV_PARSE_TIME_FACTOR), so two readings inside one
// parse pass its deadline.
constexpr time_t kSecondsPerFastReading = 1000000;

thread_local bool fast_on_this_thread = false;
thread_local time_t fast_offset = 0;
thread_local unsigned long readings = 0;

using ClockGettime = int (*)(clockid_t, timespec *);

ClockGettime real_clock_gettime()
{
    static const ClockGettime real =
        reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int clock_gettime(clockid_t id, timespec *now)
{
    const int result = real_clock_gettime()(id, now);
    if (id == CLOCK_THREAD_CPUTIME_ID) ++readings;
    if (result == 0 && id == CLOCK_THREAD_CPUTIME_ID && fast_on_this_thread) {
        fast_offset += kSecondsPerFastReading;
        now->tv_sec += fast_offset;
    }
    return result;
}

namespace tolv::testing {

FastProcessorClock::FastProcessorClock()
{
    fast_on_this_thread = true;
}
FastProcessorClock::~FastProcessorClock()
{
    fast_on_this_thread = false;
}

unsigned long processor_clock_readings()
{
    return readings;
}

const char *text_that_reads_the_clock_often()
{
    static const std::string text = [] {
        std::string t;
        for (int k = 0; k < 4000; ++k) t += "[a ";
        return t + "\n";
    }();
    return text.c_str();
}

} // namespace tolv::testing
