// bundle_resources.h — the resource folder of the Tolv bundle, found from the loaded library.
//
// Layout: Tolv.qlgenerator/Contents/{Info.plist, MacOS/<shared library>, Resources/...}. These
// are plain path functions, for the document layer's resource lookup; the plug-in model's
// Bundle (pluginmodel/bundle.h) is built on them.
//
//   folderOfLibraryContaining(address)   the folder of the loaded shared library (or program)
//                                        that holds the code or data at address (dladdr).
//   bundleContentsContaining(address)    the Contents folder of the bundle whose MacOS folder
//                                        holds that library; nullopt when it is in none. Pass
//                                        the address of one of the library's own objects, so
//                                        resources come from it, never from the host program.
//   bundleContentsOf(folder)             Contents/ of a bundle folder, or the folder itself
//                                        when it is the Contents folder.
//   bundleResource(contents, name, type) Resources/name.type (Resources/name when type is
//                                        empty) if it exists as a file, else nullopt; a name
//                                        that would climb out of Resources is none.
#ifndef TOLV_PLATFORM_BUNDLE_RESOURCES_H
#define TOLV_PLATFORM_BUNDLE_RESOURCES_H

#include <optional>
#include <string>
#include <string_view>

namespace tolv::platform {

std::optional<std::string> folderOfLibraryContaining(const void *address);
std::optional<std::string> bundleContentsContaining(const void *address);
std::string bundleContentsOf(const std::string &folder);
std::optional<std::string> bundleResource(const std::string &contents, std::string_view name,
                                          std::string_view type);

} // namespace tolv::platform

#endif
