/*
 * parse_assert.h — the library's always-on assertion for states that only a faulty grammar
 * can produce (a null text handed to a string constructor, a non-STR node in a string list).
 *
 * It reports like the C library's assert, but always names the source file
 * "parse_utilities.cpp" so that a failure reads the same whichever unit hit it, and it stays
 * active in builds with NDEBUG. Input text can never reach these paths.
 */
#ifndef TOLV_LIBRARY_PARSE_ASSERT_H
#define TOLV_LIBRARY_PARSE_ASSERT_H

namespace tolv {

[[noreturn]] void parse_assertion_failed(const char *condition, unsigned int line,
                                         const char *function);

} // namespace tolv

#define TOLV_PARSE_ASSERT(condition)                                                               \
    ((condition) ? static_cast<void>(0)                                                            \
                 : ::tolv::parse_assertion_failed(#condition, __LINE__, __func__))

#endif
