// bundle.h — the plug-in bundle: its folders, its Info.plist and its resources.
//
// Layout: Tolv.qlgenerator/Contents/{Info.plist, MacOS/<shared library>, Resources/...}.
//
//   Bundle::containing(address)   the bundle of the loaded shared library that holds the code
//                                 or data at address (dladdr): the library must sit in a folder
//                                 named MacOS whose parent is the Contents folder; nullopt
//                                 otherwise. Pass the address of one of the plug-in's own
//                                 functions, so resources come from the plug-in, never from
//                                 the host program.
//   Bundle::withPath(folder)      a bundle at an explicit folder: either the bundle folder
//                                 holding Contents/, or the Contents folder itself.
//   pathForResource(name, type)   Resources/name.type (Resources/name when type is empty) if
//                                 it exists as a file, else nullopt.
#ifndef TOLV_PLUGINMODEL_BUNDLE_H
#define TOLV_PLUGINMODEL_BUNDLE_H

#include <optional>
#include <string>
#include <string_view>

namespace tolv::pluginmodel {

class Bundle {
public:
    static std::optional<Bundle> containing(const void *address);
    static Bundle withPath(const std::string &folder);

    const std::string &contentsPath() const { return contents_; }
    std::string bundlePath() const;     // the folder holding Contents/
    std::string resourcePath() const;   // Contents/Resources
    std::string executablePath() const; // Contents/MacOS
    std::string infoPlistPath() const;  // Contents/Info.plist
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;

private:
    explicit Bundle(std::string contents) : contents_(std::move(contents)) {}
    std::string contents_;
};

} // namespace tolv::pluginmodel

#endif
