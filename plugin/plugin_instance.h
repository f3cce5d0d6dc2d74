// plugin_instance.h — the generator plug-in's instance record and its exported entry points.
//
// The host calls QuickLookGeneratorPluginFactory with the generator type ID and gets an
// instance whose first field points at the generator interface table (the COM layout the
// plug-in model expects); QueryInterface with the callbacks interface ID fills in the four
// generator functions of that table and hands the instance back with one more reference.
#ifndef TOLV_PLUGIN_PLUGIN_INSTANCE_H
#define TOLV_PLUGIN_PLUGIN_INSTANCE_H

#include <cstdint>

#include "pluginmodel/quicklook.h"

#define TOLV_PLUGIN_EXPORT __attribute__((visibility("default")))

struct QuickLookGeneratorPluginType {
    QLGeneratorInterfaceStruct *interface; // owned copy of the template table
    CFUUIDRef factoryID;                   // retained while the instance lives
    uint32_t refCount;                     // plain count: the host does not share instances
};

extern "C" {

// Turns on the diagnostic log lines of GeneratePreviewForURL; false in a normal build. Prefixed,
// since the module's exported names meet every other name of the host's process.
TOLV_PLUGIN_EXPORT extern bool tolv_plugin_debug;

TOLV_PLUGIN_EXPORT void *QuickLookGeneratorPluginFactory(CFAllocatorRef allocator,
                                                         CFUUIDRef typeID);
TOLV_PLUGIN_EXPORT HRESULT QuickLookGeneratorQueryInterface(void *thisInstance, REFIID iid,
                                                            LPVOID *ppv);
TOLV_PLUGIN_EXPORT ULONG QuickLookGeneratorPluginAddRef(void *thisInstance);
TOLV_PLUGIN_EXPORT ULONG QuickLookGeneratorPluginRelease(void *thisInstance);

TOLV_PLUGIN_EXPORT OSStatus GenerateThumbnailForURL(void *thisInterface,
                                                    QLThumbnailRequestRef thumbnail, CFURLRef url,
                                                    CFStringRef contentTypeUTI,
                                                    CFDictionaryRef options, CGSize maxSize);
TOLV_PLUGIN_EXPORT void CancelThumbnailGeneration(void *thisInterface,
                                                  QLThumbnailRequestRef thumbnail);
TOLV_PLUGIN_EXPORT OSStatus GeneratePreviewForURL(void *thisInterface, QLPreviewRequestRef preview,
                                                  CFURLRef url, CFStringRef contentTypeUTI,
                                                  CFDictionaryRef options);
TOLV_PLUGIN_EXPORT void CancelPreviewGeneration(void *thisInterface, QLPreviewRequestRef preview);

} // extern "C"

QuickLookGeneratorPluginType *AllocQuickLookGeneratorPluginType(CFUUIDRef inFactoryID);
void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType *thisInstance);

#endif
