// Ownership of the malloc'ed strings the library returns, for C++ callers inside the project.
#ifndef TOLV_LIBRARY_OWNED_TEXT_H
#define TOLV_LIBRARY_OWNED_TEXT_H

#include <cstdlib>
#include <memory>

namespace tolv {

struct FreeText {
    void operator()(char *text) const { std::free(text); }
};

// A string returned by the library, released with free when it goes out of scope.
using OwnedText = std::unique_ptr<char, FreeText>;

} // namespace tolv

#endif
