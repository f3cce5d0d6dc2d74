// quicklook.h — the preview-generator plug-in interface, with the platform's names, for the
// plug-in and for a preview host that loads it.
//
//   QLPreviewRequestRef                 a tolv::pluginmodel::PreviewRequest*.
//   QLPreviewRequestSetDataRepresentation(request, data, contentType, properties)
//                                       stores a copy of the bytes, the content type text and
//                                       the dictionary's pairs in the request (null data stores
//                                       empty bytes, a null dictionary no properties).
//   kQLGeneratorTypeID, kQLGeneratorCallbacksInterfaceID
//                                       the generator type and the callbacks interface UUIDs.
//   kUTTypeHTML                         the HTML content type, "public.html".
//   QLGeneratorInterfaceStruct          the generator interface table: a reserved pointer,
//                                       QueryInterface, AddRef, Release, then the thumbnail and
//                                       preview functions in the host's order.
//   QuickLookGeneratorPluginFactoryFunction
//                                       the type of the bundle's factory function.
//   kQLReturnNoError, kQLGeneratorNotSupported (0x80000004 as an HRESULT: E_NOINTERFACE)
#ifndef TOLV_PLUGINMODEL_QUICKLOOK_H
#define TOLV_PLUGINMODEL_QUICKLOOK_H

#include <cstdint>

#include "pluginmodel/corefoundation.h"
#include "pluginmodel/preview_request.h"

extern "C" {

typedef int32_t HRESULT;
typedef uint32_t ULONG;
typedef int32_t OSStatus;
typedef void *LPVOID;
typedef CFUUIDBytes REFIID;
typedef tolv::pluginmodel::PreviewRequest *QLPreviewRequestRef;
typedef struct TolvThumbnailRequest *QLThumbnailRequestRef; // never created: no thumbnails

typedef struct {
    double width;
    double height;
} CGSize;

#define S_OK ((HRESULT)0)
#define E_NOINTERFACE ((HRESULT)0x80000004)
#define kQLReturnNoError ((OSStatus)0)

#define kQLGeneratorTypeID                                                                         \
    CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, 0x5E, 0x2D, 0x96, 0x80, 0x50, 0x22, 0x40,  \
                                   0xFA, 0xB8, 0x06, 0x43, 0x34, 0x96, 0x22, 0xE5, 0xB9)
#define kQLGeneratorCallbacksInterfaceID                                                           \
    CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, 0x86, 0x5A, 0xF5, 0xE0, 0x6D, 0x30, 0x43,  \
                                   0x45, 0x95, 0x1B, 0xD3, 0x71, 0x05, 0x75, 0x4F, 0x2D)
#define kUTTypeHTML CFSTR("public.html")

typedef struct QLGeneratorInterfaceStruct {
    void *_reserved;
    HRESULT (*QueryInterface)(void *thisPointer, REFIID iid, LPVOID *ppv);
    ULONG (*AddRef)(void *thisPointer);
    ULONG (*Release)(void *thisPointer);
    OSStatus (*GenerateThumbnailForURL)(void *thisInterface, QLThumbnailRequestRef thumbnail,
                                        CFURLRef url, CFStringRef contentTypeUTI,
                                        CFDictionaryRef options, CGSize maxSize);
    void (*CancelThumbnailGeneration)(void *thisInterface, QLThumbnailRequestRef thumbnail);
    OSStatus (*GeneratePreviewForURL)(void *thisInterface, QLPreviewRequestRef preview,
                                      CFURLRef url, CFStringRef contentTypeUTI,
                                      CFDictionaryRef options);
    void (*CancelPreviewGeneration)(void *thisInterface, QLPreviewRequestRef preview);
} QLGeneratorInterfaceStruct;

typedef void *(*QuickLookGeneratorPluginFactoryFunction)(CFAllocatorRef allocator,
                                                         CFUUIDRef typeID);

void QLPreviewRequestSetDataRepresentation(QLPreviewRequestRef preview, CFDataRef data,
                                           CFStringRef contentTypeUTI, CFDictionaryRef properties)
    TOLV_PLUGINMODEL_SYMBOL(QLPreviewRequestSetDataRepresentation);

} // extern "C"

#endif
