// Bundle resource lookup, from a folder and from the loaded library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/temporary_folder.h"
#include "pluginmodel/bundle.h"
#include "pluginmodel/corefoundation.h"

using namespace tolv::platform;
using tolv::pluginmodel::Bundle;
namespace fs = std::filesystem;

namespace {

// A bundle folder Tolv.qlgenerator/Contents/{MacOS,Resources} in a scratch folder.
class BundleFolder : public ::testing::Test {
protected:
    // Builds the bundle afresh for each test: three resources, an empty subfolder and one file
    // outside the bundle. The library is left out here; the test that needs one copies it in.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.valid());
        bundle = scratch.path() + "/Tolv.qlgenerator";
        fs::create_directories(bundle + "/Contents/MacOS");
        fs::create_directories(bundle + "/Contents/Resources/sub");
        ASSERT_TRUE(writeFileBytes(bundle + "/Contents/Resources/tolv.css", "body {}"));
        ASSERT_TRUE(writeFileBytes(bundle + "/Contents/Resources/opml2tolv.xslt", "<x/>"));
        ASSERT_TRUE(writeFileBytes(bundle + "/Contents/Resources/README", "plain"));
        // This file exists exactly where "../../../outside" leads from Resources, so a lookup that
        // finds nothing refused the path rather than missed the file.
        ASSERT_TRUE(writeFileBytes(scratch.path() + "/outside.css", "no"));
    }
    TemporaryFolder scratch;
    std::string bundle;
};

} // namespace

TEST_F(BundleFolder, FindsResourcesByNameAndType)
{
    // A bundle can be named by its own folder or by its Contents folder; both must give the same
    // two paths.
    for (const std::string &folder : {bundle, bundle + "/Contents"}) {
        const Bundle b = Bundle::withPath(folder);
        EXPECT_EQ(b.contentsPath(), bundle + "/Contents");
        EXPECT_EQ(b.bundlePath(), bundle);
        EXPECT_EQ(b.pathForResource("tolv", "css"), bundle + "/Contents/Resources/tolv.css");
        EXPECT_EQ(b.pathForResource("opml2tolv", "xslt"),
                  bundle + "/Contents/Resources/opml2tolv.xslt");
        // An empty type means a name without an extension, so no dot is added.
        EXPECT_EQ(b.pathForResource("README", ""), bundle + "/Contents/Resources/README");
        EXPECT_EQ(b.pathForResource("tolv", "xslt"), std::nullopt); // missing
        EXPECT_EQ(b.pathForResource("sub", ""), std::nullopt);      // a folder
        EXPECT_EQ(b.pathForResource("../../../outside", "css"), std::nullopt);
        EXPECT_EQ(b.pathForResource("", "css"), std::nullopt);
    }
}

TEST_F(BundleFolder, ContainingFindsTheBundleOfTheLoadedLibraryNotTheProgram)
{
    // The library this test runs against lives in the build folder, not in a bundle.
    Dl_info info{};
    // dladdr returns 0 on failure. On success dli_fname is the path of the library that holds the
    // function, which is the file copied below.
    ASSERT_NE(dladdr(reinterpret_cast<const void *>(&CFRetain), &info), 0);
    EXPECT_EQ(Bundle::containing(reinterpret_cast<const void *>(&CFRetain)), std::nullopt);
    EXPECT_EQ(Bundle::containing(nullptr), std::nullopt);

    // A copy of it placed in the bundle and loaded from there answers with that bundle.
    const std::string copy = bundle + "/Contents/MacOS/Tolv.so";
    fs::copy_file(info.dli_fname, copy);
    // The copy is a different file, so the loader maps it as a second library with its own
    // addresses instead of returning the one already loaded.
    void *handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // Looked up through the handle, this is the copy's function; its address is what decides which
    // bundle is found.
    const void *function = dlsym(handle, "tolv_pluginmodel_CFRetain");
    ASSERT_NE(function, nullptr);
    const auto found = Bundle::containing(function);
    ASSERT_TRUE(found.has_value());
    // The expected path is made canonical because the scratch folder may be reached through a
    // symbolic link.
    EXPECT_EQ(fs::path(found->contentsPath()), fs::canonical(bundle + "/Contents"));
    EXPECT_TRUE(found->pathForResource("tolv", "css").has_value());
    // Comes last, because function points into the copy and is no longer valid once it is
    // unloaded.
    dlclose(handle);
}
