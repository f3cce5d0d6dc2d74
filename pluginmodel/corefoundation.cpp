// Reference-counted platform objects and the plug-in instance registry.
#include "pluginmodel/corefoundation.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/text.h"

namespace tolv::pluginmodel {

namespace cf {

// Backs the C functions with small C++ value objects that share the atomic count in Object. The
// Create and Copy functions go through the cf::make helpers and give the caller one reference; the
// Get functions lend what an object already holds. Constants come from mutex-guarded tables that
// own them and switch counting off. Separately, a map from factory UUID to a count, under a mutex
// of its own, records live plug-in instances.
void Object::retain() const
{
    // Relaxed order is enough, since a caller that retains already holds a reference that keeps
    // the object alive.
    if (!constant_) count_.fetch_add(1, std::memory_order_relaxed);
}

bool Object::release() const
{
    if (constant_) return false;
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier use of the object complete before the
    // delete.
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
        return true;
    }
    return false;
}

// Gives nullptr for an object of another class, so a string and a URL with the same text compare
// unequal.
template <typename T> static const T *sameKind(const Object &other)
{
    return dynamic_cast<const T *>(&other);
}

bool UUIDObject::equals(const Object &other) const
{
    const auto *same = sameKind<UUIDObject>(other);
    return same && same->value_ == value_;
}

bool StringObject::equals(const Object &other) const
{
    const auto *same = sameKind<StringObject>(other);
    return same && same->utf8_ == utf8_;
}

bool URLObject::equals(const Object &other) const
{
    const auto *same = sameKind<URLObject>(other);
    return same && same->path_ == path_;
}

bool DataObject::equals(const Object &other) const
{
    const auto *same = sameKind<DataObject>(other);
    return same && same->bytes_ == bytes_;
}

// Makes a string object for each value up front, so that lookups can lend a reference and return
// the same pointer each time.
DictionaryObject::DictionaryObject(Values values) : values_(std::move(values))
{
    // Reads the member, because the parameter has been moved from.
    for (const auto &[key, value] : values_) valueObjects_[key] = new StringObject(value);
}

DictionaryObject::~DictionaryObject()
{
    // Drops only the dictionary's own reference; a value that a caller retained outlives the
    // dictionary.
    for (auto &entry : valueObjects_) entry.second->release();
}

bool DictionaryObject::equals(const Object &other) const
{
    const auto *same = sameKind<DictionaryObject>(other);
    return same && same->values_ == values_;
}

CFStringRef DictionaryObject::valueObject(const std::string &key) const
{
    auto found = valueObjects_.find(key);
    return found == valueObjects_.end() ? nullptr : found->second;
}

CFUUIDRef makeUUID(const UUID &value)
{
    return new UUIDObject(value);
}
CFStringRef makeString(std::string_view utf8)
{
    return new StringObject(std::string(utf8));
}
CFURLRef makeFileURL(std::string_view path)
{
    return new URLObject(std::string(path));
}
CFDataRef makeData(std::string_view bytes)
{
    return new DataObject(std::string(bytes));
}
CFDictionaryRef makeDictionary(DictionaryObject::Values values)
{
    return new DictionaryObject(std::move(values));
}

UUID uuidValue(CFUUIDRef uuid)
{
    return uuid ? uuid->value() : UUID();
}
std::string stringValue(CFStringRef text)
{
    return text ? text->utf8() : std::string();
}
std::string urlPath(CFURLRef url)
{
    return url ? url->path() : std::string();
}
std::string dataBytes(CFDataRef data)
{
    return data ? data->bytes() : std::string();
}
DictionaryObject::Values dictionaryValues(CFDictionaryRef dictionary)
{
    return dictionary ? dictionary->values() : DictionaryObject::Values();
}

UUID uuidFromBytes(const CFUUIDBytes &b)
{
    return UUID::fromBytes({b.byte0, b.byte1, b.byte2, b.byte3, b.byte4, b.byte5, b.byte6, b.byte7,
                            b.byte8, b.byte9, b.byte10, b.byte11, b.byte12, b.byte13, b.byte14,
                            b.byte15});
}

CFUUIDBytes bytesFromUUID(const UUID &uuid)
{
    const auto &b = uuid.bytes();
    return CFUUIDBytes{b[0], b[1], b[2],  b[3],  b[4],  b[5],  b[6],  b[7],
                       b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
}

} // namespace cf

namespace {

// Constants live for the whole process: one object per value, kept in a table that is freed
// at exit.
template <typename Key, typename Made> class ConstantTable {
public:
    // Returns the one object for the key, calling make only when the table has none yet. The lock
    // covers both steps, so two threads asking for the same new key get the same pointer.
    template <typename Make> const Made *get(const Key &key, Make make)
    {
        std::lock_guard lock(mutex_);
        auto &slot = objects_[key];
        if (!slot) {
            slot.reset(make());
            // Must happen before the pointer is handed out: the table owns the object, and a
            // caller's release would otherwise delete it a second time.
            slot->makeConstant();
        }
        return slot.get();
    }

private:
    std::mutex mutex_;
    std::map<Key, std::unique_ptr<Made>> objects_;
};

ConstantTable<UUID, cf::UUIDObject> &constantUUIDs()
{
    // Built on first use, so constants can be requested during static initialisation elsewhere.
    static ConstantTable<UUID, cf::UUIDObject> table;
    return table;
}

ConstantTable<std::string, cf::StringObject> &constantStrings()
{
    static ConstantTable<std::string, cf::StringObject> table;
    return table;
}

std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers hold registryMutex() while they use the map; this function takes no lock.
std::map<UUID, long> &registry()
{
    static std::map<UUID, long> counts;
    return counts;
}

const cf::Object *asObject(CFTypeRef object)
{
    // The void pointer carries the address of the derived object, so this relies on Object being
    // the first and only base of each class.
    return static_cast<const cf::Object *>(object);
}

} // namespace

long pluginInstanceCount(const UUID &factoryID)
{
    std::lock_guard lock(registryMutex());
    // Uses find, because operator[] would add an entry for a factory that was merely asked about.
    auto found = registry().find(factoryID);
    return found == registry().end() ? 0 : found->second;
}

} // namespace tolv::pluginmodel

using namespace tolv::pluginmodel;

extern "C" {

CFTypeRef CFRetain(CFTypeRef object)
{
    if (object) asObject(object)->retain();
    return object;
}

void CFRelease(CFTypeRef object)
{
    if (object) asObject(object)->release();
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b)
{
    // Covers constants cheaply and makes two null references equal; one null against an object is
    // unequal.
    if (a == b) return true;
    if (!a || !b) return false;
    return asObject(a)->equals(*asObject(b));
}

CFIndex CFGetRetainCount(CFTypeRef object)
{
    return object ? asObject(object)->retainCount() : 0;
}

CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef, UInt8 byte0, UInt8 byte1, UInt8 byte2,
                                         UInt8 byte3, UInt8 byte4, UInt8 byte5, UInt8 byte6,
                                         UInt8 byte7, UInt8 byte8, UInt8 byte9, UInt8 byte10,
                                         UInt8 byte11, UInt8 byte12, UInt8 byte13, UInt8 byte14,
                                         UInt8 byte15)
{
    const UUID uuid =
        UUID::fromBytes({byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7, byte8, byte9,
                         byte10, byte11, byte12, byte13, byte14, byte15});
    return constantUUIDs().get(uuid, [&] { return new cf::UUIDObject(uuid); });
}

CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef, CFUUIDBytes bytes)
{
    return cf::makeUUID(cf::uuidFromBytes(bytes));
}

CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef, CFStringRef text)
{
    if (!text) return nullptr;
    auto uuid = UUID::fromString(text->utf8());
    return uuid ? cf::makeUUID(*uuid) : nullptr;
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid)
{
    // A null reference gives sixteen zero bytes.
    return cf::bytesFromUUID(cf::uuidValue(uuid));
}

CFStringRef CFUUIDCreateString(CFAllocatorRef, CFUUIDRef uuid)
{
    return uuid ? cf::makeString(uuid->value().toString()) : nullptr;
}

CFStringRef TolvCFConstantString(const char *utf8)
{
    // Null is treated as the empty text and shares its constant object.
    const std::string text = utf8 ? utf8 : "";
    return constantStrings().get(text, [&] { return new cf::StringObject(text); });
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char *text, CFStringEncoding encoding)
{
    if (!text || encoding != kCFStringEncodingUTF8) return nullptr;
    return cf::makeString(text);
}

const char *CFStringGetCStringPtr(CFStringRef text, CFStringEncoding encoding)
{
    if (!text || encoding != kCFStringEncodingUTF8) return nullptr;
    // Points into the string object, so it must not be used after the last release.
    return text->utf8().c_str();
}

CFIndex CFStringGetLength(CFStringRef text)
{
    // Converts the whole text at each call, so keep the result instead of calling it in a loop.
    return text ? static_cast<CFIndex>(tolv::platform::fromUTF8(text->utf8()).size()) : 0;
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8 *path, CFIndex length,
                                                 Boolean)
{
    // The length alone bounds the path, so no terminating zero is needed.
    if (!path || length < 0) return nullptr;
    return cf::makeFileURL(
        std::string_view(reinterpret_cast<const char *>(path), static_cast<size_t>(length)));
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle)
{
    return url ? cf::makeString(url->path()) : nullptr;
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url)
{
    if (!url) return nullptr;
    // Trailing slashes are dropped first: "/a/b/" gives "b". The size tests keep "/" as it is, and
    // a path without a slash is returned whole.
    std::string_view path = url->path();
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && path.size() > 1) path.remove_prefix(slash + 1);
    return cf::makeString(path);
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8 *bytes, CFIndex length)
{
    // Null bytes are accepted with length 0, which gives an empty data object.
    if (length < 0 || (!bytes && length > 0)) return nullptr;
    return cf::makeData(
        std::string_view(reinterpret_cast<const char *>(bytes), static_cast<size_t>(length)));
}

const UInt8 *CFDataGetBytePtr(CFDataRef data)
{
    return data ? reinterpret_cast<const UInt8 *>(data->bytes().data()) : nullptr;
}

CFIndex CFDataGetLength(CFDataRef data)
{
    return data ? static_cast<CFIndex>(data->bytes().size()) : 0;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void **keys, const void **values,
                                   CFIndex count, const void *, const void *)
{
    cf::DictionaryObject::Values pairs;
    // A null array gives an empty dictionary whatever the count. For a repeated key the last value
    // wins, and a null key or value becomes the empty text.
    for (CFIndex i = 0; keys && values && i < count; ++i) {
        pairs[cf::stringValue(static_cast<CFStringRef>(keys[i]))] =
            cf::stringValue(static_cast<CFStringRef>(values[i]));
    }
    return cf::makeDictionary(std::move(pairs));
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary)
{
    return dictionary ? static_cast<CFIndex>(dictionary->values().size()) : 0;
}

CFStringRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFStringRef key)
{
    if (!dictionary || !key) return nullptr;
    // The reference is lent, so the caller retains it to keep it beyond the dictionary.
    return dictionary->valueObject(key->utf8());
}

void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID)
{
    if (!factoryID) return;
    std::lock_guard lock(registryMutex());
    // operator[] starts a new factory at 0, so its first instance gives 1.
    ++registry()[factoryID->value()];
}

void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID)
{
    if (!factoryID) return;
    std::lock_guard lock(registryMutex());
    auto found = registry().find(factoryID->value());
    if (found == registry().end()) return;
    // Erasing at zero keeps only factories with live instances in the map; an unknown factory was
    // already ignored above.
    if (--found->second <= 0) registry().erase(found);
}

} // extern "C"
