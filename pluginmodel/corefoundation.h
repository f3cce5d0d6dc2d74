// corefoundation.h — the few reference-counted platform objects the plug-in model passes
// around, with a C face under the platform's names.
//
// Every *Ref points to a tolv::pluginmodel::cf::Object: created with a count of 1 by the
// Create/Copy functions, CFRetain adds one, CFRelease drops one and frees at zero. Objects
// from CFUUIDGetConstantUUIDWithBytes and CFSTR are process-wide constants that retain and
// release leave alone. CFEqual compares values of the same kind (UUIDs by bytes, strings by
// text, URLs by path, data by bytes, dictionaries by contents).
//
//   UUIDs        CFUUIDGetConstantUUIDWithBytes, CFUUIDCreateFromUUIDBytes,
//                CFUUIDCreateFromString, CFUUIDGetUUIDBytes, CFUUIDCreateString
//   Strings      CFSTR("literal"), CFStringCreateWithCString (UTF-8), CFStringGetCStringPtr
//                (always the UTF-8 text, valid while the string lives), CFStringGetLength
//                (UTF-16 units)
//   URLs         CFURLCreateFromFileSystemRepresentation, CFURLCopyFileSystemPath,
//                CFURLCopyLastPathComponent
//   Data         CFDataCreate, CFDataGetBytePtr, CFDataGetLength
//   Dictionaries CFDictionaryCreate (string keys and string values), CFDictionaryGetCount,
//                CFDictionaryGetValue
//   Plug-ins     CFPlugInAddInstanceForFactory / CFPlugInRemoveInstanceForFactory count the
//                live instances of each factory UUID (thread-safe);
//                tolv::pluginmodel::pluginInstanceCount(uuid) reads the count.
//
// C++ code reaches the values through tolv::pluginmodel::cf::{uuidValue, stringValue, urlPath,
// dataBytes, dictionaryValues} and makes objects with cf::makeString and friends.
#ifndef TOLV_PLUGINMODEL_COREFOUNDATION_H
#define TOLV_PLUGINMODEL_COREFOUNDATION_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/uuid.h"

// The C face keeps the platform's names in source, but its symbols carry the project's prefix
// (an assembler name), so that in a host's process they never bind to, nor take over, a
// platform library's functions of the same names.
#define TOLV_PLUGINMODEL_SYMBOL(name) __asm__("tolv_pluginmodel_" #name)

namespace tolv::pluginmodel::cf {

class Object {
public:
    virtual ~Object() = default;
    virtual bool equals(const Object &other) const = 0;

    void retain() const;
    // Returns true when this call freed the object.
    bool release() const;
    long retainCount() const { return count_.load(); }
    void makeConstant() { constant_ = true; }

protected:
    Object() = default;

private:
    mutable std::atomic<long> count_{1};
    bool constant_ = false;
};

class UUIDObject;
class StringObject;
class URLObject;
class DataObject;
class DictionaryObject;

} // namespace tolv::pluginmodel::cf

extern "C" {

typedef const void *CFTypeRef;
typedef const void *CFAllocatorRef;
typedef long CFIndex;
typedef unsigned char Boolean;
typedef uint8_t UInt8;
typedef uint32_t CFStringEncoding;
typedef int CFURLPathStyle;
typedef const tolv::pluginmodel::cf::UUIDObject *CFUUIDRef;
typedef const tolv::pluginmodel::cf::StringObject *CFStringRef;
typedef const tolv::pluginmodel::cf::URLObject *CFURLRef;
typedef const tolv::pluginmodel::cf::DataObject *CFDataRef;
typedef const tolv::pluginmodel::cf::DictionaryObject *CFDictionaryRef;

typedef struct {
    UInt8 byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7;
    UInt8 byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15;
} CFUUIDBytes;

#define kCFAllocatorDefault ((CFAllocatorRef) nullptr)
enum : CFStringEncoding { kCFStringEncodingUTF8 = 0x08000100 };
enum : CFURLPathStyle { kCFURLPOSIXPathStyle = 0 };

CFTypeRef CFRetain(CFTypeRef object) TOLV_PLUGINMODEL_SYMBOL(CFRetain);
void CFRelease(CFTypeRef object) TOLV_PLUGINMODEL_SYMBOL(CFRelease);
Boolean CFEqual(CFTypeRef a, CFTypeRef b) TOLV_PLUGINMODEL_SYMBOL(CFEqual);
CFIndex CFGetRetainCount(CFTypeRef object) TOLV_PLUGINMODEL_SYMBOL(CFGetRetainCount);

CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef allocator, UInt8 byte0, UInt8 byte1,
                                         UInt8 byte2, UInt8 byte3, UInt8 byte4, UInt8 byte5,
                                         UInt8 byte6, UInt8 byte7, UInt8 byte8, UInt8 byte9,
                                         UInt8 byte10, UInt8 byte11, UInt8 byte12, UInt8 byte13,
                                         UInt8 byte14, UInt8 byte15)
    TOLV_PLUGINMODEL_SYMBOL(CFUUIDGetConstantUUIDWithBytes);
CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef allocator, CFUUIDBytes bytes)
    TOLV_PLUGINMODEL_SYMBOL(CFUUIDCreateFromUUIDBytes);
// nullptr when the text is not a UUID.
CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef allocator, CFStringRef text)
    TOLV_PLUGINMODEL_SYMBOL(CFUUIDCreateFromString);
CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid) TOLV_PLUGINMODEL_SYMBOL(CFUUIDGetUUIDBytes);
CFStringRef CFUUIDCreateString(CFAllocatorRef allocator, CFUUIDRef uuid)
    TOLV_PLUGINMODEL_SYMBOL(CFUUIDCreateString);

// A process-wide constant string for a literal (same text, same object).
CFStringRef TolvCFConstantString(const char *utf8) TOLV_PLUGINMODEL_SYMBOL(TolvCFConstantString);
#define CFSTR(literal) TolvCFConstantString("" literal "")

// nullptr for a null text or an encoding other than UTF-8.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char *text,
                                      CFStringEncoding encoding)
    TOLV_PLUGINMODEL_SYMBOL(CFStringCreateWithCString);
const char *CFStringGetCStringPtr(CFStringRef text, CFStringEncoding encoding)
    TOLV_PLUGINMODEL_SYMBOL(CFStringGetCStringPtr);
CFIndex CFStringGetLength(CFStringRef text) TOLV_PLUGINMODEL_SYMBOL(CFStringGetLength);

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8 *path,
                                                 CFIndex length, Boolean isDirectory)
    TOLV_PLUGINMODEL_SYMBOL(CFURLCreateFromFileSystemRepresentation);
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style)
    TOLV_PLUGINMODEL_SYMBOL(CFURLCopyFileSystemPath);
CFStringRef CFURLCopyLastPathComponent(CFURLRef url)
    TOLV_PLUGINMODEL_SYMBOL(CFURLCopyLastPathComponent);

CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8 *bytes, CFIndex length)
    TOLV_PLUGINMODEL_SYMBOL(CFDataCreate);
const UInt8 *CFDataGetBytePtr(CFDataRef data) TOLV_PLUGINMODEL_SYMBOL(CFDataGetBytePtr);
CFIndex CFDataGetLength(CFDataRef data) TOLV_PLUGINMODEL_SYMBOL(CFDataGetLength);

// keys and values are CFStringRef; the callbacks arguments are accepted and ignored (the
// dictionary copies the texts).
CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const void **keys, const void **values,
                                   CFIndex count, const void *keyCallBacks,
                                   const void *valueCallBacks)
    TOLV_PLUGINMODEL_SYMBOL(CFDictionaryCreate);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary)
    TOLV_PLUGINMODEL_SYMBOL(CFDictionaryGetCount);
// The value for a string key (owned by the dictionary), nullptr when absent.
CFStringRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFStringRef key)
    TOLV_PLUGINMODEL_SYMBOL(CFDictionaryGetValue);

void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID)
    TOLV_PLUGINMODEL_SYMBOL(CFPlugInAddInstanceForFactory);
void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID)
    TOLV_PLUGINMODEL_SYMBOL(CFPlugInRemoveInstanceForFactory);

} // extern "C"

namespace tolv::pluginmodel {

using platform::UUID;

// Live instances registered for the factory (0 when none).
long pluginInstanceCount(const UUID &factoryID);

namespace cf {

class UUIDObject final : public Object {
public:
    explicit UUIDObject(const UUID &value) : value_(value) {}
    bool equals(const Object &other) const override;
    const UUID &value() const { return value_; }

private:
    UUID value_;
};

class StringObject final : public Object {
public:
    explicit StringObject(std::string utf8) : utf8_(std::move(utf8)) {}
    bool equals(const Object &other) const override;
    const std::string &utf8() const { return utf8_; }

private:
    std::string utf8_;
};

class URLObject final : public Object {
public:
    explicit URLObject(std::string path) : path_(std::move(path)) {}
    bool equals(const Object &other) const override;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

class DataObject final : public Object {
public:
    explicit DataObject(std::string bytes) : bytes_(std::move(bytes)) {}
    bool equals(const Object &other) const override;
    const std::string &bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class DictionaryObject final : public Object {
public:
    using Values = std::map<std::string, std::string>;
    explicit DictionaryObject(Values values);
    ~DictionaryObject() override;
    bool equals(const Object &other) const override;
    const Values &values() const { return values_; }
    CFStringRef valueObject(const std::string &key) const;

private:
    Values values_;
    std::map<std::string, StringObject *> valueObjects_;
};

// New objects with a count of 1 (release with CFRelease).
CFUUIDRef makeUUID(const UUID &value);
CFStringRef makeString(std::string_view utf8);
CFURLRef makeFileURL(std::string_view path);
CFDataRef makeData(std::string_view bytes);
CFDictionaryRef makeDictionary(DictionaryObject::Values values);

// Values of the objects; null references give an empty value.
UUID uuidValue(CFUUIDRef uuid);
std::string stringValue(CFStringRef text);
std::string urlPath(CFURLRef url);
std::string dataBytes(CFDataRef data);
DictionaryObject::Values dictionaryValues(CFDictionaryRef dictionary);

UUID uuidFromBytes(const CFUUIDBytes &bytes);
CFUUIDBytes bytesFromUUID(const UUID &uuid);

} // namespace cf
} // namespace tolv::pluginmodel

#endif
