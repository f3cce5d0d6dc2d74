// Fuzz target: makeConnectionHintsInert over any page text. It only renames attributes (each
// "rel" becomes "data-inert-rel"), and what it leaves holds no hint it would rename again.
#include <cstdint>
#include <string>

#include "previewpage/connection_hints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string page(reinterpret_cast<const char *>(data), size);
    std::string once = page;
    tolv::preview::makeConnectionHintsInert(once);
    // "data-inert-rel" is 11 bytes longer than "rel".
    if (once.size() < page.size() || (once.size() - page.size()) % 11 != 0) __builtin_trap();
    std::string twice = once;
    tolv::preview::makeConnectionHintsInert(twice);
    if (twice != once) __builtin_trap();
    return 0;
}
