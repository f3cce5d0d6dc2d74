// The plug-in bundle's folders, over the platform's bundle path functions.
#include "pluginmodel/bundle.h"

#include <filesystem>

#include "platform/bundle_resources.h"

namespace tolv::pluginmodel {

namespace fs = std::filesystem;

// Holds one string, the path of the Contents folder, and derives the other folders from it by
// joining or trimming path parts, without looking at the disk. Both factories get that path from
// the platform functions, and pathForResource hands it back to them for the lookup.
std::optional<Bundle> Bundle::containing(const void *address)
{
    auto contents = platform::bundleContentsContaining(address);
    if (!contents) return std::nullopt;
    return Bundle(std::move(*contents));
}

Bundle Bundle::withPath(const std::string &folder)
{
    return Bundle(platform::bundleContentsOf(folder));
}

std::string Bundle::bundlePath() const
{
    // For contents_ "/p/Tolv.qlgenerator/Contents" this gives "/p/Tolv.qlgenerator".
    return fs::path(contents_).parent_path().string();
}
std::string Bundle::resourcePath() const
{
    return (fs::path(contents_) / "Resources").string();
}
std::string Bundle::executablePath() const
{
    return (fs::path(contents_) / "MacOS").string();
}
std::string Bundle::infoPlistPath() const
{
    return (fs::path(contents_) / "Info.plist").string();
}

std::optional<std::string> Bundle::pathForResource(std::string_view name,
                                                   std::string_view type) const
{
    return platform::bundleResource(contents_, name, type);
}

} // namespace tolv::pluginmodel
