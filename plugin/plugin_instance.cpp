// plugin_instance.cpp — factory, interface table and reference counting of the generator.
#include "plugin/plugin_instance.h"

#include <cstdlib>
#include <cstring>

#ifndef TOLV_FACTORY_UUID_BYTES
#error "the build defines TOLV_FACTORY_UUID_BYTES, the factory UUID of Info.plist"
#endif

#ifndef TOLV_PLUGIN_DEBUG
// Creates, shares and frees the instance record through which the host reaches the generator. The
// factory checks the requested type, then AllocQuickLookGeneratorPluginType builds a record with a
// count of 1 and registers it under the factory UUID. QueryInterface completes the record's
// function table and takes one more reference. AddRef and Release move the plain count, and the
// release that reaches zero hands the record to DeallocQuickLookGeneratorPluginType, which undoes
// the registration.
#define TOLV_PLUGIN_DEBUG false
#endif

bool tolv_plugin_debug = TOLV_PLUGIN_DEBUG;

namespace {

// The factory UUID under which Info.plist registers QuickLookGeneratorPluginFactory.
CFUUIDRef pluginFactoryID()
{
    // The macro has to expand to sixteen comma-separated bytes, one argument each. The result is a
    // process-wide constant, so callers do not release it.
    return CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, TOLV_FACTORY_UUID_BYTES);
}

// The first four entries of every instance's table; the generator functions are filled in when
// the host asks for the callbacks interface.
const QLGeneratorInterfaceStruct interfaceTemplate = {
    nullptr,
    QuickLookGeneratorQueryInterface,
    QuickLookGeneratorPluginAddRef,
    QuickLookGeneratorPluginRelease,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace

// Returns nullptr when either allocation fails, before anything has been retained or registered.
QuickLookGeneratorPluginType *AllocQuickLookGeneratorPluginType(CFUUIDRef inFactoryID)
{
    auto *instance = static_cast<QuickLookGeneratorPluginType *>(
        std::malloc(sizeof(QuickLookGeneratorPluginType)));
    if (instance == nullptr) return nullptr;
    auto *table =
        static_cast<QLGeneratorInterfaceStruct *>(std::malloc(sizeof(QLGeneratorInterfaceStruct)));
    if (table == nullptr) {
        std::free(instance);
        return nullptr;
    }
    // Each instance needs a writable table of its own, since QueryInterface stores function
    // pointers in it.
    std::memcpy(table, &interfaceTemplate, sizeof(QLGeneratorInterfaceStruct));
    instance->interface = table;
    instance->factoryID = static_cast<CFUUIDRef>(CFRetain(inFactoryID));
    CFPlugInAddInstanceForFactory(inFactoryID);
    instance->refCount = 1;
    return instance;
}

void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType *thisInstance)
{
    // Read out first, because the record holding the pointer is freed before the UUID is used.
    CFUUIDRef factoryID = thisInstance->factoryID;
    std::free(thisInstance->interface);
    std::free(thisInstance);
    if (factoryID != nullptr) {
        // The registry looks the entry up by the UUID's value, so this comes before the reference
        // is dropped.
        CFPlugInRemoveInstanceForFactory(factoryID);
        CFRelease(factoryID);
    }
}

void *QuickLookGeneratorPluginFactory(CFAllocatorRef /*allocator*/, CFUUIDRef typeID)
{
    if (typeID == nullptr || !CFEqual(typeID, kQLGeneratorTypeID)) return nullptr;
    // A factory UUID object of our own, released once the instance has retained it.
    CFUUIDRef factoryID =
        CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, CFUUIDGetUUIDBytes(pluginFactoryID()));
    QuickLookGeneratorPluginType *instance = AllocQuickLookGeneratorPluginType(factoryID);
    // Also runs when allocation failed, so a nullptr result leaves no UUID object behind.
    CFRelease(factoryID);
    return instance;
}

HRESULT QuickLookGeneratorQueryInterface(void *thisInstance, REFIID iid, LPVOID *ppv)
{
    CFUUIDRef interfaceID = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, iid);
    // The object was just created, so the match is by UUID bytes and not by pointer.
    const bool supported = CFEqual(interfaceID, kQLGeneratorCallbacksInterfaceID);
    CFRelease(interfaceID);

    auto *instance = static_cast<QuickLookGeneratorPluginType *>(thisInstance);
    if (!supported || instance == nullptr) {
        if (ppv != nullptr) *ppv = nullptr;
        return E_NOINTERFACE;
    }
    instance->interface->GenerateThumbnailForURL = GenerateThumbnailForURL;
    instance->interface->CancelThumbnailGeneration = CancelThumbnailGeneration;
    instance->interface->GeneratePreviewForURL = GeneratePreviewForURL;
    instance->interface->CancelPreviewGeneration = CancelPreviewGeneration;
    // The caller's new reference: after the factory and one successful query the count is 2, and
    // two releases free the instance.
    instance->interface->AddRef(instance);
    if (ppv != nullptr) *ppv = instance;
    return S_OK;
}

ULONG QuickLookGeneratorPluginAddRef(void *thisInstance)
{
    auto *instance = static_cast<QuickLookGeneratorPluginType *>(thisInstance);
    if (instance == nullptr) return 0;
    instance->refCount += 1;
    return instance->refCount;
}

ULONG QuickLookGeneratorPluginRelease(void *thisInstance)
{
    auto *instance = static_cast<QuickLookGeneratorPluginType *>(thisInstance);
    if (instance == nullptr || instance->refCount == 0) return 0;
    instance->refCount -= 1;
    // From 2 the call returns 1; from 1 it frees the record and returns a literal 0, as the count
    // can no longer be read.
    if (instance->refCount == 0) {
        DeallocQuickLookGeneratorPluginType(instance);
        return 0;
    }
    return instance->refCount;
}
