#include "library/parse_assert.h"

#include <cstdio>
#include <cstdlib>

namespace tolv {

// Written out rather than through <cassert>, so that it also holds in NDEBUG builds.
void parse_assertion_failed(const char *condition, unsigned int line, const char *function)
{
    std::fprintf(stderr, "parse_utilities.cpp:%u: %s: Assertion `%s' failed.\n", line, function,
                 condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace tolv
