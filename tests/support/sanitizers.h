// Whether this build runs under AddressSanitizer: TOLV_UNDER_ASAN is defined then. GCC says so
// with __SANITIZE_ADDRESS__, clang with __has_feature(address_sanitizer). Tests that limit the
// address space skip under it (its shadow memory needs more than the limit leaves), and the
// allocation tests call its allocator.
#ifndef TOLV_TESTS_SUPPORT_SANITIZERS_H
#define TOLV_TESTS_SUPPORT_SANITIZERS_H

#if defined(__SANITIZE_ADDRESS__)
#define TOLV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLV_UNDER_ASAN 1
#endif
#endif

#endif
