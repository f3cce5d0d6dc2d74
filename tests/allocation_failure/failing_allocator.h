// An allocator for tests that can be told to fail one chosen allocation. This program replaces
// malloc, calloc, realloc, strdup, strndup and operator new (and free, over the C library);
// each forwards to the allocator underneath (the C library's, or AddressSanitizer's, so that
// its leak and misuse checks still see every block), counts the requests made while a trial
// is armed and keeps the count of bytes in live blocks.
#ifndef TOLV_TESTS_FAILING_ALLOCATOR_H
#define TOLV_TESTS_FAILING_ALLOCATOR_H

#include <cstddef>

namespace failing_allocator {

// From now on, count allocations and fail the one numbered `failure` (1 is the first); every
// other allocation succeeds, or with `persistent` every one after it fails too.
void arm(std::size_t failure, bool persistent = false);

// Stops counting; answers how many allocations were requested since arm().
std::size_t disarm();

// Whether the failure chosen by the last arm() struck.
bool struck();

// Bytes in the live blocks of the process (as their allocator rounds them): what a call that
// releases all it took leaves as it found it.
long long bytes_in_use();

} // namespace failing_allocator

#endif
