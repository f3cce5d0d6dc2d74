// Fuzz target: servedRelativePath, the preview server's reading of a request path, over any
// bytes. What it lets through must name a place inside the folder that is not hidden: no
// segment that begins with ".", no leading or doubled slash, no NUL or backslash.
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/preview/served_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view path(reinterpret_cast<const char *>(data), size);
    auto relative = tolv::preview::servedRelativePath(path);
    if (!relative) return 0;
    const std::string &kept = *relative;
    if (kept.empty() || kept.front() == '/' || kept.back() == '/') __builtin_trap();
    if (kept.find("//") != std::string::npos || kept.find('\0') != std::string::npos ||
        kept.find('\\') != std::string::npos)
        __builtin_trap();
    const std::string wrapped = "/" + kept + "/";
    if (wrapped.find("/.") != std::string::npos) __builtin_trap();
    return 0;
}
