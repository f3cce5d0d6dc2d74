// Ownership of the malloc'ed strings the library returns, for C++ callers: released with free
// when the owner goes out of scope. Header only.
#ifndef TOLV_OWNED_TEXT_H
#define TOLV_OWNED_TEXT_H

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
