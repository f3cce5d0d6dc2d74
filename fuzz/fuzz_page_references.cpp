// Fuzz target: localReferences, the preview server's reading of which files a page refers to,
// over any bytes. What it answers must be a relative path: not empty, not absolute, each once.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "cli/preview/page_references.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view page(reinterpret_cast<const char *>(data), size);
    std::set<std::string> seen;
    for (const std::string &reference : tolv::preview::localReferences(page)) {
        if (reference.empty() || reference.front() == '/') __builtin_trap();
        if (!seen.insert(reference).second) __builtin_trap();
    }
    return 0;
}
