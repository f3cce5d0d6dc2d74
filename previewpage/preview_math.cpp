// preview_math.cpp — see preview_math.h.
#include "previewpage/preview_math.h"

#include <sys/stat.h>

#include "document/file_url.h"

namespace tolv::preview {

bool pageHoldsMath(std::string_view page)
{
    return page.find("<span class=\"math\">") != std::string_view::npos;
}

std::optional<std::string> localMathJaxAddress(std::string_view loaderPath)
{
    struct stat info {};
    const std::string path(loaderPath);
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return fileURLForPath(path) + "?" + std::string(kMathJaxConfigurationQuery);
}

std::string withMathJaxLoader(std::string page, std::string_view address)
{
    // The document layer's metadata line holds the element; only its text is wanted here.
    std::string element = mathJaxMetadataLine(address);
    element.erase(0, element.find('<'));
    size_t head = page.find("</head>");
    page.insert(head == std::string::npos ? 0 : head, element);
    return page;
}

} // namespace tolv::preview
