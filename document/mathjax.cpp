// mathjax.cpp — choosing the MathJax loader address.
#include "document/mathjax.h"

#include <sys/stat.h>

#include "document/file_url.h"

namespace tolv {

namespace {

// Picks the script address in a fixed order, where the first usable source wins, and wraps an
// address into a metadata line. The overload without arguments only supplies the standard user
// defaults; the file system is consulted only when no configured address is usable.
bool isRegularFile(std::string_view path)
{
    struct stat info {};
    std::string copy(path);
    return stat(copy.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string withoutLineEnds(std::string_view text)
{
    std::string kept;
    for (char c : text) {
        if (c != '\n' && c != '\r') kept.push_back(c);
    }
    return kept;
}

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

std::string mathJaxLoaderAddress(const platform::UserDefaults &defaults,
                                 std::string_view localLoaderPath)
{
    if (auto configured = defaults.stringForKey(kMathJaxAddressDefaultsKey)) {
        // A line end would break the single metadata line the address is put into. Dropping it
        // before the blank test makes a setting of only line ends count as unset.
        std::string address = withoutLineEnds(*configured);
        if (!isBlank(address)) return address;
    }
    std::string query = "?" + std::string(kMathJaxConfigurationQuery);
    if (!localLoaderPath.empty() && isRegularFile(localLoaderPath)) {
        return fileURLForPath(localLoaderPath) + query;
    }
    return std::string(kPublicMathJaxHost) + std::string(kPublicMathJaxLoaderPath) + query;
}

std::string mathJaxLoaderAddress()
{
    return mathJaxLoaderAddress(platform::UserDefaults::standardUserDefaults());
}

std::string mathJaxMetadataLine(std::string_view address)
{
    return "html header:\t<script src=\"" + escapeHTMLAttribute(address) + "\"></script>\n";
}

} // namespace tolv
