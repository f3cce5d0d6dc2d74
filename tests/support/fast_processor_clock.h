// A processor clock that runs fast, so that a test can make a conversion pass its parse
// deadline whatever the speed of the build (a slow sanitizer build, a fast optimised one).
//
// fast_processor_clock.cpp defines clock_gettime. Linked into a test program it stands in for
// the C library's in the whole process (the program's own symbols come first, before the
// sanitizer runtime and libc, and libtolv's calls reach it too).
// While it runs fast, every reading of a thread's processor time is ten seconds later than
// the one before, so the clock passes any deadline after a handful of readings.
#ifndef TOLV_TESTS_FAST_PROCESSOR_CLOCK_H
#define TOLV_TESTS_FAST_PROCESSOR_CLOCK_H

namespace tolv::testing {

// The clock runs fast on the calling thread while one of these exists.
class FastProcessorClock {
public:
    FastProcessorClock();
    ~FastProcessorClock();
    FastProcessorClock(const FastProcessorClock &) = delete;
    FastProcessorClock &operator=(const FastProcessorClock &) = delete;
};

// Readings of the thread's processor clock made on the calling thread so far (fast or not), so
// that a test can tell how often a conversion reads it: each reading is a system call.
unsigned long processor_clock_readings();

// A text whose parse reads the clock many times (every unclosed bracket consults the
// deadline), so that a fast clock makes it pass the deadline.
const char *text_that_reads_the_clock_often();

} // namespace tolv::testing

#endif
