// document_resources.cpp — finding the Tolv bundle's resources from the library.
#include "document/document_resources.h"

#include "platform/bundle_resources.h"

namespace tolv {

namespace {
// Any address inside this library tells the platform which loaded file holds the code.
const char libraryAnchor = 0;
} // namespace

std::optional<std::string> documentResourcePath(std::string_view name, std::string_view type)
{
    if (auto own = platform::bundleContentsContaining(&libraryAnchor)) {
        if (auto path = platform::bundleResource(*own, name, type)) return path;
    }
    // The services library and the bundle are built, and installed, in one folder.
    if (auto folder = platform::folderOfLibraryContaining(&libraryAnchor)) {
        const std::string beside = *folder + "/Tolv.qlgenerator";
        if (auto path = platform::bundleResource(platform::bundleContentsOf(beside), name, type))
            return path;
    }
#ifdef TOLV_BUILD_BUNDLE_DIR
    if (auto path = platform::bundleResource(TOLV_BUILD_BUNDLE_DIR "/Contents", name, type)) {
        return path;
    }
#endif
#ifdef TOLV_INSTALLED_BUNDLE_DIR
    if (auto path = platform::bundleResource(TOLV_INSTALLED_BUNDLE_DIR "/Contents", name, type)) {
        return path;
    }
#endif
    return std::nullopt;
}

} // namespace tolv
