// An allocator for tests that can be told to fail one chosen allocation. This program replaces
// malloc, calloc, realloc, strdup, strndup and operator new; each forwards to the allocator
// underneath (the C library's, or AddressSanitizer's, so that its leak and misuse checks still
// see every block) and counts the requests made while a trial is armed.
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

} // namespace failing_allocator

#endif
