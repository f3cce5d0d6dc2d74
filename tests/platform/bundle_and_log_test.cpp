// Bundle resource lookup and the log.
#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <thread>

#include "platform/bundle.h"
#include "platform/corefoundation.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/temporary_folder.h"

using namespace tolv::platform;
namespace fs = std::filesystem;

namespace {

// A bundle folder Tolv.qlgenerator/Contents/{MacOS,Resources} in a scratch folder.
class BundleFolder : public ::testing::Test {
protected:
    // ASSERT failures in SetUp keep the test body from running, so the tests can count on these
    // files. README covers a resource with no extension, and sub a folder in a place where a file
    // is asked for. The file outside.css lies next to the bundle, three levels above Resources,
    // and is there to be reached by a path with "..".
    void SetUp() override {
        ASSERT_TRUE(scratch.valid());
        bundle = scratch.path() + "/Tolv.qlgenerator";
        fs::create_directories(bundle + "/Contents/MacOS");
        fs::create_directories(bundle + "/Contents/Resources/sub");
        ASSERT_TRUE(writeFileBytes(bundle + "/Contents/Resources/tolv.css", "body {}"));
        ASSERT_TRUE(writeFileBytes(bundle + "/Contents/Resources/opml2tolv.xslt", "<x/>"));
        ASSERT_TRUE(writeFileBytes(bundle + "/Contents/Resources/README", "plain"));
        ASSERT_TRUE(writeFileBytes(scratch.path() + "/outside.css", "no"));
    }
    TemporaryFolder scratch;
    std::string bundle;
};

}  // namespace

// Both the bundle folder and its Contents folder are accepted as the starting point and must lead
// to the same two paths, so callers need not know which one they hold.
TEST_F(BundleFolder, FindsResourcesByNameAndType) {
    for (const std::string& folder : {bundle, bundle + "/Contents"}) {
        const Bundle b = Bundle::withPath(folder);
        EXPECT_EQ(b.contentsPath(), bundle + "/Contents");
        EXPECT_EQ(b.bundlePath(), bundle);
        EXPECT_EQ(b.pathForResource("tolv", "css"), bundle + "/Contents/Resources/tolv.css");
        EXPECT_EQ(b.pathForResource("opml2tolv", "xslt"),
                  bundle + "/Contents/Resources/opml2tolv.xslt");
        EXPECT_EQ(b.pathForResource("README", ""), bundle + "/Contents/Resources/README");
        EXPECT_EQ(b.pathForResource("tolv", "xslt"), std::nullopt);  // missing
        EXPECT_EQ(b.pathForResource("sub", ""), std::nullopt);        // a folder
        EXPECT_EQ(b.pathForResource("../../../outside", "css"), std::nullopt);
        EXPECT_EQ(b.pathForResource("", "css"), std::nullopt);
    }
}

TEST_F(BundleFolder, ContainingFindsTheBundleOfTheLoadedLibraryNotTheProgram) {
    // The library this test runs against lives in the build folder, not in a bundle.
    Dl_info info{};
    // dladdr returns 0 when no loaded object holds the address. On success dli_fname names the
    // file that CFRetain was loaded from, which is the file copied below.
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&CFRetain), &info), 0);
    EXPECT_EQ(Bundle::containing(reinterpret_cast<const void*>(&CFRetain)), std::nullopt);
    EXPECT_EQ(Bundle::containing(nullptr), std::nullopt);

    // A copy of it placed in the bundle and loaded from there answers with that bundle.
    const std::string copy = bundle + "/Contents/MacOS/Tolv.so";
    fs::copy_file(info.dli_fname, copy);
    // The copy is a different file, so the loader maps it as a second image beside the first.
    // RTLD_LOCAL keeps its symbols from serving other libraries, and dlsym on this handle gives
    // the address of CFRetain inside the copy.
    void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const void* function = dlsym(handle, "CFRetain");
    ASSERT_NE(function, nullptr);
    const auto found = Bundle::containing(function);
    ASSERT_TRUE(found.has_value());
    // The expected side is made canonical because the scratch path may run through symbolic links
    // while the found path is already resolved.
    EXPECT_EQ(fs::path(found->contentsPath()), fs::canonical(bundle + "/Contents"));
    EXPECT_TRUE(found->pathForResource("tolv", "css").has_value());
    // The address in function is invalid once the library is unloaded, so this comes after the
    // last lookup that uses it.
    dlclose(handle);
}

TEST(Log, FormatsNSLogLikeLines) {
    const std::string line = formatLogLine("attempt quicklook for a.md");
    // "9999-99-99 99:99:99.999 tolv[" with 9 for any digit, then the process id.
    const std::string stamp = "9999-99-99 99:99:99.999 tolv[";
    ASSERT_GT(line.size(), stamp.size()) << line;
    // The length check above keeps line[i] in range for the 29 characters of the stamp. Digits are
    // checked by kind since the time varies, the other characters exactly.
    for (size_t i = 0; i < stamp.size(); ++i) {
        if (stamp[i] == '9')
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[i]))) << line;
        else
            EXPECT_EQ(line[i], stamp[i]) << line;
    }
    const std::string rest = line.substr(stamp.size());
    EXPECT_EQ(rest, std::to_string(getpid()) + "] attempt quicklook for a.md");
}

TEST(Log, CaptureCollectsMessagesAndRestoresTheSink) {
    std::vector<std::string> outer;
    // setLogSink hands back the sink it replaces. It has to be put back at the end, because this
    // lambda refers to the local vector outer.
    const LogSink original = setLogSink([&outer](std::string_view m) { outer.emplace_back(m); });
    {
        ScopedLogCapture capture;
        log("error in updateConvertedStringForType.");
        logFormat("error checking has_metadata %s", "T");
        logFormat("%d%%", 50);
        EXPECT_EQ(capture.messages(),
                  (std::vector<std::string>{"error in updateConvertedStringForType.",
                                            "error checking has_metadata T", "50%"}));
        EXPECT_TRUE(capture.contains("50%"));
    }
    // The capture has ended with its block, so this message goes to the lambda again. Finding just
    // "after" in outer shows both that the sink came back and that the three captured messages
    // were not passed on.
    log("after");
    EXPECT_EQ(outer, std::vector<std::string>{"after"});
    setLogSink(original);
}

TEST(Log, IsSafeFromSeveralThreads) {
    ScopedLogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) logFormat("thread %d line %d", t, i);
        });
    // Joining first makes the count final: 4 threads with 100 lines each give 400 messages. A lost
    // message would lower the count, and a garbled last line of thread 3 would fail the search.
    for (auto& thread : threads) thread.join();
    const auto messages = capture.messages();
    EXPECT_EQ(messages.size(), 400u);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "thread 3 line 99"), 1);
}
