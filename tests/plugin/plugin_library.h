// The built plug-in library, opened once for the test program, with its exported functions.
#ifndef TOLV_TESTS_PLUGIN_LIBRARY_H
#define TOLV_TESTS_PLUGIN_LIBRARY_H

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "pluginmodel/quicklook.h"

namespace tolv::testing {

// Loads the plug-in bundle from the build folder and looks up its exported functions by name, so
// that tests call the same binary a host would load. The first call of shared opens the library
// and fills the pointers; later calls return the same object.
inline const std::string kBundlePath = std::string(TOLV_BINARY_DIR) + "/Tolv.qlgenerator";

// A pointer stays null when the library did not open or has no such symbol, so check it before
// calling.
struct PluginLibrary {
    void *handle = nullptr;
    QuickLookGeneratorPluginFactoryFunction factory = nullptr;
    HRESULT (*queryInterface)(void *, REFIID, LPVOID *) = nullptr;
    ULONG (*addRef)(void *) = nullptr;
    ULONG (*release)(void *) = nullptr;
    OSStatus (*generatePreview)(void *, QLPreviewRequestRef, CFURLRef, CFStringRef,
                                CFDictionaryRef) = nullptr;
    OSStatus (*generateThumbnail)(void *, QLThumbnailRequestRef, CFURLRef, CFStringRef,
                                  CFDictionaryRef, CGSize) = nullptr;
    bool *debug = nullptr;

    // dlsym returns an object pointer, and copying its bytes avoids a direct cast to a function
    // pointer. Both must have the same size, as POSIX systems provide.
    template <class F> void resolve(F &function, const char *name)
    {
        void *symbol = dlsym(handle, name);
        std::memcpy(&function, &symbol, sizeof(function));
    }

    static PluginLibrary &shared()
    {
        static PluginLibrary library = [] {
            PluginLibrary opened;
            const std::string path = kBundlePath + "/Contents/MacOS/Tolv";
            // RTLD_NOW makes an unresolved function fail here rather than at its first call, and
            // RTLD_LOCAL keeps the plug-in's symbols out of later lookups by other libraries.
            opened.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            // Returning early matters: with glibc a null handle makes dlsym search the program
            // itself.
            if (opened.handle == nullptr) return opened;
            opened.resolve(opened.factory, "QuickLookGeneratorPluginFactory");
            opened.resolve(opened.queryInterface, "QuickLookGeneratorQueryInterface");
            opened.resolve(opened.addRef, "QuickLookGeneratorPluginAddRef");
            opened.resolve(opened.release, "QuickLookGeneratorPluginRelease");
            opened.resolve(opened.generatePreview, "GeneratePreviewForURL");
            opened.resolve(opened.generateThumbnail, "GenerateThumbnailForURL");
            // This is the address of a variable inside the library, so writing through it changes
            // the plug-in's own flag.
            opened.debug = static_cast<bool *>(dlsym(opened.handle, "tolv_plugin_debug"));
            return opened;
        }();
        return library;
    }
};

} // namespace tolv::testing

#endif
