// Finding a library's own bundle folder from an address inside it, so that resources come from
// the loaded library's bundle whatever program loaded it.
#include "platform/bundle_resources.h"

#include <dlfcn.h>

#include <filesystem>

namespace tolv::platform {

namespace fs = std::filesystem;

std::optional<std::string> folderOfLibraryContaining(const void *address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return std::nullopt;
    std::error_code error;
    const fs::path library = fs::weakly_canonical(fs::path(info.dli_fname), error);
    if (error) return std::nullopt;
    return library.parent_path().string();
}

std::optional<std::string> bundleContentsContaining(const void *address)
{
    const std::optional<std::string> folder = folderOfLibraryContaining(address);
    if (!folder) return std::nullopt;
    std::error_code error;
    const fs::path executableFolder(*folder);
    if (executableFolder.filename() != "MacOS") return std::nullopt;
    const fs::path contents = executableFolder.parent_path();
    if (contents.empty() || !fs::is_directory(contents, error)) return std::nullopt;
    return contents.string();
}

std::string bundleContentsOf(const std::string &folder)
{
    std::error_code error;
    const fs::path path(folder);
    if (fs::is_directory(path / "Contents", error)) return (path / "Contents").string();
    return path.string();
}

std::optional<std::string> bundleResource(const std::string &contents, std::string_view name,
                                          std::string_view type)
{
    // A name that climbs out of Resources is no resource of this bundle.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
        return std::nullopt;
    std::string file(name);
    if (!type.empty()) {
        if (type.find('/') != std::string_view::npos) return std::nullopt;
        file += '.';
        file += type;
    }
    const fs::path path = fs::path(contents) / "Resources" / file;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    return path.string();
}

} // namespace tolv::platform
