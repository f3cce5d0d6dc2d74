// The bundle's factory, its interface table and the reference count, called as the plug-in
// model calls them.
#include <gtest/gtest.h>

#include "plugin_library.h"
#include "pluginmodel/generator_bundle.h"

namespace tolv::testing {
namespace {

// Drives the built plug-in through its C entry points and looks inside the instances it returns.
// The factory makes an instance with one reference, a successful queryInterface adds another, and
// each release gives one back until the last destroys the instance. InstanceView is laid over the
// returned pointer, so its fields must keep the order and types of the plug-in's own instance. The
// tests also watch the count of live instances per factory, so each must release all it took, or
// later counts come out wrong.
struct InstanceView {
    QLGeneratorInterfaceStruct *interface;
    CFUUIDRef factoryID;
    uint32_t refCount;
};

// Opens the library and reads the factory's UUID from Info.plist before each test. A fatal
// assertion in SetUp keeps the test body from running, so the tests may use the entry points
// without checking them again.
class PluginInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(plugin.handle, nullptr) << dlerror();
        ASSERT_NE(plugin.factory, nullptr);
        std::string error;
        auto info = pluginmodel::readBundleInfo(kBundlePath + "/Contents/Info.plist", error);
        ASSERT_TRUE(info.has_value()) << error;
        factoryID = *platform::UUID::fromString(info->factoryID);
    }

    // A reference to the one library of the whole program; the fixture is built anew for each
    // test, the library is not.
    PluginLibrary &plugin = PluginLibrary::shared();
    platform::UUID factoryID;
};

TEST_F(PluginInterface, InfoPlistRegistersTheFactoryFunction)
{
    std::string error;
    auto info = pluginmodel::readBundleInfo(kBundlePath + "/Contents/Info.plist", error);
    ASSERT_TRUE(info.has_value()) << error;
    EXPECT_EQ(info->factoryFunction, "QuickLookGeneratorPluginFactory");
    EXPECT_EQ(info->executable, "Tolv");

    // The instance's factory UUID is the one Info.plist registers.
    void *instance = plugin.factory(kCFAllocatorDefault, kQLGeneratorTypeID);
    ASSERT_NE(instance, nullptr);
    // The factory returns an untyped pointer; the view only reads through it and owns nothing.
    auto *view = static_cast<InstanceView *>(instance);
    EXPECT_EQ(pluginmodel::cf::uuidValue(view->factoryID), factoryID);
    plugin.release(instance);
}

TEST_F(PluginInterface, FactoryAnswersOnlyTheGeneratorType)
{
    EXPECT_EQ(plugin.factory(kCFAllocatorDefault, nullptr), nullptr);
    CFUUIDRef other =
        CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR("00000000-1111-2222-3333-444444444444"));
    EXPECT_EQ(plugin.factory(kCFAllocatorDefault, other), nullptr);
    // The callbacks interface ID is no type ID either.
    EXPECT_EQ(plugin.factory(kCFAllocatorDefault, kQLGeneratorCallbacksInterfaceID), nullptr);
    CFRelease(other);
    // A refused request must leave no instance registered.
    EXPECT_EQ(pluginmodel::pluginInstanceCount(factoryID), 0);
}

TEST_F(PluginInterface, QueryInterfaceFillsTheTableOnlyForTheCallbacksID)
{
    void *instance = plugin.factory(kCFAllocatorDefault, kQLGeneratorTypeID);
    ASSERT_NE(instance, nullptr);
    auto *view = static_cast<InstanceView *>(instance);
    ASSERT_NE(view->interface, nullptr);
    EXPECT_EQ(view->interface->_reserved, nullptr);
    EXPECT_NE(view->interface->QueryInterface, nullptr);
    EXPECT_EQ(view->interface->GeneratePreviewForURL, nullptr) << "filled in on request only";

    // Starts as a non-null value, so that finding null afterwards proves the failed query wrote to
    // it.
    void *out = &out;
    // The type ID makes an instance through the factory but names no interface. The refusal must
    // also leave the count at 1 and the table unfilled.
    EXPECT_EQ(plugin.queryInterface(instance, CFUUIDGetUUIDBytes(kQLGeneratorTypeID), &out),
              static_cast<HRESULT>(0x80000004));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(view->refCount, 1u);
    EXPECT_EQ(view->interface->GeneratePreviewForURL, nullptr);

    out = nullptr;
    EXPECT_EQ(
        plugin.queryInterface(instance, CFUUIDGetUUIDBytes(kQLGeneratorCallbacksInterfaceID), &out),
        S_OK);
    // The interface pointer is the instance itself, now with a second reference that the caller
    // has to release.
    EXPECT_EQ(out, instance);
    EXPECT_EQ(view->refCount, 2u);
    // Both sides are cast to plain pointers so that they can be compared whatever their function
    // types are.
    EXPECT_EQ(reinterpret_cast<void *>(view->interface->GeneratePreviewForURL),
              reinterpret_cast<void *>(plugin.generatePreview));
    EXPECT_EQ(reinterpret_cast<void *>(view->interface->GenerateThumbnailForURL),
              reinterpret_cast<void *>(plugin.generateThumbnail));
    EXPECT_NE(view->interface->CancelPreviewGeneration, nullptr);
    EXPECT_NE(view->interface->CancelThumbnailGeneration, nullptr);

    // Two releases balance the two references, one from the factory and one from the query.
    EXPECT_EQ(plugin.release(instance), 1u);
    EXPECT_EQ(plugin.release(instance), 0u);
}

TEST_F(PluginInterface, ReferenceCountLifecycle)
{
    void *first = plugin.factory(kCFAllocatorDefault, kQLGeneratorTypeID);
    void *second = plugin.factory(kCFAllocatorDefault, kQLGeneratorTypeID);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(static_cast<InstanceView *>(first)->interface,
              static_cast<InstanceView *>(second)->interface)
        << "each instance owns its table";
    // This counts instances, not references: it stays at 2 while first goes up to 3 references and
    // back to 1.
    EXPECT_EQ(pluginmodel::pluginInstanceCount(factoryID), 2);

    EXPECT_EQ(plugin.addRef(first), 2u);
    EXPECT_EQ(plugin.addRef(first), 3u);
    EXPECT_EQ(plugin.release(first), 2u);
    EXPECT_EQ(plugin.release(first), 1u);
    EXPECT_EQ(pluginmodel::pluginInstanceCount(factoryID), 2);
    // From here on first points to a destroyed instance and must not be used.
    EXPECT_EQ(plugin.release(first), 0u); // destroyed and unregistered
    EXPECT_EQ(pluginmodel::pluginInstanceCount(factoryID), 1);
    EXPECT_EQ(plugin.release(second), 0u);
    EXPECT_EQ(pluginmodel::pluginInstanceCount(factoryID), 0);
}

TEST_F(PluginInterface, ThumbnailsAreNotMade)
{
    // The call returns 0 although each pointer it gets is null.
    EXPECT_EQ(plugin.generateThumbnail(nullptr, nullptr, nullptr, nullptr, nullptr, CGSize{64, 64}),
              0);
}

} // namespace
} // namespace tolv::testing
