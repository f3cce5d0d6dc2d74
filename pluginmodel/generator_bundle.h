// generator_bundle.h — loading a preview generator bundle the way the preview service does.
//
//   readBundleInfo(infoPlistPath)   the executable name and the factory function registered for
//                                   the generator type ID in the bundle's Info.plist
//                                   (CFPlugInTypes -> factory UUID -> CFPlugInFactories).
//   GeneratorBundle::load(path)     reads Info.plist, opens Contents/MacOS/<executable>, calls
//                                   the factory with the generator type ID and asks the
//                                   instance for the generator callbacks interface.
//   preview(filePath)               GeneratePreviewForURL with a new preview request; the
//                                   request's data and content type, nullopt when the
//                                   generator handed back nothing.
// Failures are described in the error text (no bundle, no Info.plist, a library that does not
// load, a factory that refuses the type, an interface that is not supported).
#ifndef TOLV_PLUGINMODEL_GENERATOR_BUNDLE_H
#define TOLV_PLUGINMODEL_GENERATOR_BUNDLE_H

#include <memory>
#include <optional>
#include <string>

#include "pluginmodel/quicklook.h"

namespace tolv::pluginmodel {

struct BundleInfo {
    std::string executable;
    std::string factoryFunction;
    std::string factoryID; // upper-case UUID text
};

std::optional<BundleInfo> readBundleInfo(const std::string &infoPlistPath, std::string &error);

struct PreviewResult {
    std::string data;
    std::string contentType;
};

class GeneratorBundle {
public:
    static std::unique_ptr<GeneratorBundle> load(const std::string &bundlePath, std::string &error);
    ~GeneratorBundle();
    GeneratorBundle(const GeneratorBundle &) = delete;
    GeneratorBundle &operator=(const GeneratorBundle &) = delete;

    std::optional<PreviewResult> preview(const std::string &filePath) const;

    const BundleInfo &info() const { return info_; }

private:
    GeneratorBundle() = default;

    BundleInfo info_;
    void *library_ = nullptr;
    void *generator_ = nullptr; // the instance, seen through its interface table
};

// The content type the preview service would pass for a file name.
std::string contentTypeForPath(const std::string &path);

} // namespace tolv::pluginmodel

#endif
