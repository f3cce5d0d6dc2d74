// Reference-counted objects, plug-in instance registration and the preview request.
#include <gtest/gtest.h>

#include <thread>

#include "pluginmodel/quicklook.h"

using namespace tolv::pluginmodel;

// Creates, inspects and releases the reference-counted objects a plug-in handles, then checks the
// instance count kept per factory and the request object that receives a preview. What a Create or
// Copy call or cf::makeUUID returns belongs to the test and gets one CFRelease, while constants
// and CFSTR strings need none. The request is passed by address to the C-style setter and then
// read back through its own accessors.
TEST(CoreFoundation, UUIDObjectsCompareByValueAndConstantsAreShared)
{
    const CFUUIDRef constant = kQLGeneratorCallbacksInterfaceID;
    EXPECT_EQ(constant, kQLGeneratorCallbacksInterfaceID); // one object per constant
    EXPECT_EQ(cf::uuidValue(kQLGeneratorTypeID).toString(), "5E2D9680-5022-40FA-B806-43349622E5B9");

    // A round trip through the raw bytes makes a second object with the same value, so the
    // pointers differ while CFEqual holds.
    const CFUUIDRef made =
        CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, CFUUIDGetUUIDBytes(constant));
    EXPECT_NE(made, constant);
    EXPECT_TRUE(CFEqual(made, constant));
    EXPECT_FALSE(CFEqual(made, kQLGeneratorTypeID));
    EXPECT_FALSE(CFEqual(made, CFSTR("865AF5E0-6D30-4345-951B-D37105754F2D"))); // other kind

    const CFStringRef text = CFUUIDCreateString(kCFAllocatorDefault, made);
    EXPECT_STREQ(CFStringGetCStringPtr(text, kCFStringEncodingUTF8),
                 "865AF5E0-6D30-4345-951B-D37105754F2D");
    const CFUUIDRef parsed = CFUUIDCreateFromString(kCFAllocatorDefault, text);
    EXPECT_TRUE(CFEqual(parsed, made));
    EXPECT_EQ(CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR("not a uuid")), nullptr);
    CFRelease(parsed);
    CFRelease(text);
    CFRelease(made);
}

TEST(CoreFoundation, RetainAndReleaseCount)
{
    const CFStringRef text =
        CFStringCreateWithCString(kCFAllocatorDefault, "h\xC3\xA9llo", kCFStringEncodingUTF8);
    // The text is 6 bytes long in UTF-8, since its accented letter takes two, but the length
    // counts characters: 5.
    EXPECT_EQ(CFStringGetLength(text), 5);
    EXPECT_EQ(CFGetRetainCount(text), 1);
    EXPECT_EQ(CFRetain(text), text);
    EXPECT_EQ(CFGetRetainCount(text), 2);
    CFRelease(text);
    EXPECT_EQ(CFGetRetainCount(text), 1);
    CFRelease(text); // freed here; AddressSanitizer reports a leak otherwise

    // One retain against two releases would leave a counted object one lower; the count has to
    // come back to this value and the text stay readable.
    const long before = CFGetRetainCount(kUTTypeHTML);
    CFRetain(kUTTypeHTML);
    CFRelease(kUTTypeHTML);
    CFRelease(kUTTypeHTML); // constants ignore the count
    EXPECT_STREQ(CFStringGetCStringPtr(kUTTypeHTML, kCFStringEncodingUTF8), "public.html");
    EXPECT_EQ(CFGetRetainCount(kUTTypeHTML), before);
}

TEST(CoreFoundation, FileURLsGiveTheirPathAndLastComponent)
{
    const std::string path = "/Users/me/notes/a file.md";
    // The path is passed as bytes with a length, and the last argument says that it is not a
    // folder. The space in the name must come back as a space, not percent-encoded.
    const CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(path.data()),
        static_cast<CFIndex>(path.size()), false);
    const CFStringRef full = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    const CFStringRef last = CFURLCopyLastPathComponent(url);
    EXPECT_EQ(cf::stringValue(full), path);
    EXPECT_EQ(cf::stringValue(last), "a file.md");
    CFRelease(last);
    CFRelease(full);
    CFRelease(url);
}

TEST(CoreFoundation, PluginInstancesAreCountedPerFactory)
{
    const auto first = UUID::fromString("11111111-2222-3333-4444-555555555555").value();
    const auto second = UUID::fromString("11111111-2222-3333-4444-666666666666").value();
    const CFUUIDRef a = cf::makeUUID(first);
    const CFUUIDRef b = cf::makeUUID(second);
    // A separate object with the value of a, used below to show that instances are counted by
    // value and not by pointer.
    const CFUUIDRef sameAsA = cf::makeUUID(first);

    std::vector<std::thread> threads;
    // Four threads add 250 each, 1000 in all. An update lost between threads would leave a lower
    // count, and all are joined before it is read.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) CFPlugInAddInstanceForFactory(a);
        });
    for (auto &thread : threads) thread.join();
    CFPlugInAddInstanceForFactory(b);
    EXPECT_EQ(pluginInstanceCount(first), 1000);
    EXPECT_EQ(pluginInstanceCount(second), 1);

    // 1000 - 999 leaves 1, although the removals go through another object than the additions did.
    for (int i = 0; i < 999; ++i) CFPlugInRemoveInstanceForFactory(sameAsA); // equal value
    EXPECT_EQ(pluginInstanceCount(first), 1);
    CFPlugInRemoveInstanceForFactory(a);
    CFPlugInRemoveInstanceForFactory(a); // one too many stays at zero
    EXPECT_EQ(pluginInstanceCount(first), 0);
    CFPlugInRemoveInstanceForFactory(b);
    EXPECT_EQ(pluginInstanceCount(second), 0);
    CFRelease(sameAsA);
    CFRelease(b);
    CFRelease(a);
}

TEST(PreviewRequest, ReceivesDataContentTypeAndProperties)
{
    PreviewRequest request;
    EXPECT_FALSE(request.hasData());

    const std::string page = "<html>\xC3\xA9</html>";
    const CFDataRef data =
        CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(page.data()),
                     static_cast<CFIndex>(page.size()));
    const void *keys[] = {CFSTR("TextEncodingName")};
    const void *values[] = {CFSTR("UTF-8")};
    const CFDictionaryRef properties =
        CFDictionaryCreate(kCFAllocatorDefault, keys, values, 1, nullptr, nullptr);
    EXPECT_EQ(CFDictionaryGetCount(properties), 1);
    EXPECT_EQ(cf::stringValue(CFDictionaryGetValue(properties, CFSTR("TextEncodingName"))),
              "UTF-8");
    EXPECT_EQ(CFDictionaryGetValue(properties, CFSTR("other")), nullptr);

    // The properties and the data are released right after this call, so the request must hold on
    // to what it needs by itself.
    QLPreviewRequestSetDataRepresentation(&request, data, kUTTypeHTML, properties);
    CFRelease(properties);
    CFRelease(data);

    EXPECT_TRUE(request.hasData());
    EXPECT_EQ(request.data(), page);
    EXPECT_EQ(request.contentType(), "public.html");
    EXPECT_EQ(request.properties(), (PreviewRequest::Properties{{"TextEncodingName", "UTF-8"}}));

    // An empty dictionary and null data are an empty answer, not a crash.
    const CFDictionaryRef empty =
        CFDictionaryCreate(kCFAllocatorDefault, nullptr, nullptr, 0, nullptr, nullptr);
    // Uses the same request again: the second answer replaces the first, and an empty answer still
    // counts as data received.
    QLPreviewRequestSetDataRepresentation(&request, nullptr, kUTTypeHTML, empty);
    CFRelease(empty);
    EXPECT_TRUE(request.hasData());
    EXPECT_EQ(request.data(), "");
    EXPECT_TRUE(request.properties().empty());
    // A null request is accepted and ignored. There is nothing to compare, so returning from the
    // call is the check.
    QLPreviewRequestSetDataRepresentation(nullptr, nullptr, nullptr, nullptr);
}
