// tolv-preview: its Content-Security-Policy, its options, statuses and output file handling.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "previewpage/content_policy.h"

namespace tolv::testing {
namespace {

// Checks the insertion of the policy directly on strings, then runs the built tolv-preview program
// as a child process and judges it by its exit status, its two output streams and the files it
// leaves. The process tests share a fixture that gives each test its own scratch folder for
// documents and output. Across them, status 0 goes with a page or the help text, 1 with a file or
// bundle that cannot be used, and 2 with a wrong command line.
const std::string kTool = std::string(TOLV_BINARY_DIR) + "/bin/tolv-preview";

TEST(ContentPolicy, BlocksScriptsAndComesFirstInTheHead)
{
    // The script stands directly behind the head tag, so the policy has to go between the two: a
    // policy in a meta element governs only what follows it.
    std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<script>alert(1)</script></head><body/>";
    std::string guarded = preview::withContentSecurityPolicy(page, std::nullopt, "n0nce");
    size_t meta = guarded.find("<meta http-equiv=\"Content-Security-Policy\"");
    ASSERT_NE(meta, std::string::npos);
    // Searching backwards from the meta element must reach the first head tag of the page, so no
    // second head opens between them.
    EXPECT_EQ(guarded.rfind("<head>", meta), guarded.find("<head>"));
    EXPECT_LT(meta, guarded.find("<script>"));
    // The policy sits in an attribute value with its single quotes written as character
    // references, so the search uses that form.
    EXPECT_NE(guarded.find("script-src &#39;none&#39;"), std::string::npos) << guarded;
    // A nonce was passed, but without a loader address it has no use and must not surface in the
    // page.
    EXPECT_EQ(guarded.find("n0nce"), std::string::npos);

    // A page without a head gets one in front.
    std::string bare = preview::withContentSecurityPolicy("<p>x</p>", std::nullopt, "n");
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(bare.rfind("<head>\n<meta http-equiv=\"Content-Security-Policy\"", 0), 0u) << bare;
}

TEST(ContentPolicy, OnlyTheMathJaxLoaderGetsTheNonce)
{
    const std::string address = "file:///usr/share/javascript/mathjax/MathJax.js?config=X";
    const std::string loader = "<script src=\"" + address + "\"></script>";
    // Both scripts stand in the same head, so what tells them apart is whether src equals the
    // address passed in.
    std::string page = "<html><head>" + loader + "<script src=\"evil.js\"></script></head></html>";
    std::string guarded = preview::withContentSecurityPolicy(page, address, "abc123");
    EXPECT_NE(guarded.find("<script nonce=\"abc123\" src=\"" + address + "\">"), std::string::npos)
        << guarded;
    EXPECT_NE(guarded.find("<script src=\"evil.js\">"), std::string::npos);
    // 'strict-dynamic' lets a script admitted by its nonce load further scripts that carry none,
    // as MathJax.js does for its own components.
    EXPECT_NE(guarded.find("script-src &#39;nonce-abc123&#39; &#39;strict-dynamic&#39;"),
              std::string::npos);

    // MathJax on, but the page does not hold the loader: no script at all.
    std::string without =
        preview::withContentSecurityPolicy("<html><head></head></html>", address, "abc123");
    EXPECT_NE(without.find("script-src &#39;none&#39;"), std::string::npos);
    // A nonce is meant for one page. Were it the same every time, a document could carry it in
    // advance.
    EXPECT_NE(preview::makeNonce(), preview::makeNonce());
}

class PreviewTool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.valid()); }

    // Puts the program's path in front as argument 0, so callers pass only what follows it. When
    // no result comes back, the failure is recorded and a default result returned, so the caller
    // can still read its fields.
    platform::ProcessResult run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), kTool);
        platform::ProcessOptions options;
        options.timeout = std::chrono::milliseconds(60000);
        auto result = platform::runProcess(arguments, {}, options);
        EXPECT_TRUE(result.has_value());
        return result.value_or(platform::ProcessResult{});
    }

    std::string write(const std::string &name, const std::string &text)
    {
        std::string path = folder.path() + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the program is started on it.
        std::ofstream(path) << text;
        return path;
    }

    platform::TemporaryFolder folder{"preview-tool"};
};

TEST_F(PreviewTool, WritesThePageWithAPolicy)
{
    std::string input = write("doc.md", "Title: T\n\nHello <script>alert(1)</script>.\n");
    auto result = run({input});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    const std::string &page = result.standardOutput;
    EXPECT_NE(page.find("<base href=\"file://" + input + "\"/>"), std::string::npos);
    size_t meta = page.find("Content-Security-Policy");
    ASSERT_NE(meta, std::string::npos);
    // The document's own script stays in the page; what counts is that the policy comes before it.
    EXPECT_LT(meta, page.find("<script>alert(1)"));

    auto open = run({"--allow-scripts", input});
    EXPECT_EQ(open.exitStatus, 0);
    EXPECT_EQ(open.standardOutput.find("Content-Security-Policy"), std::string::npos);
}

TEST_F(PreviewTool, OutputFileIsWholeOrAbsent)
{
    std::string input = write("doc.md", "Hello.\n");
    std::string page = folder.path() + "/page.html";
    auto result = run({input, "-o", page});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_TRUE(result.standardOutput.empty());
    std::ifstream written(page);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<p>Hello.</p>"), std::string::npos);

    // The parent folders do not exist, so the page cannot be created there.
    std::string unwritable = folder.path() + "/no/such/folder/page.html";
    auto failed = run({input, "-o", unwritable});
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_FALSE(failed.standardError.empty());
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    // Nothing else was left behind: neither a partial page nor a temporary file.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives names in no particular order, so they are sorted before the
    // comparison. page.html is from the successful run above.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"doc.md", "page.html"}));
}

TEST_F(PreviewTool, StatusesAndMessages)
{
    std::string input = write("doc.md", "Hello.\n");
    // What is read of FILE is bounded: no device, no FIFO (which would wait for a writer), no
    // file past the limit (sparse, so it takes no room).
    const std::string fifo = folder.path() + "/fifo.md";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = write("huge.md", "");
    // One byte past 64 MiB: 67108864 + 1 = 67108865, the smallest size that must be refused.
    std::filesystem::resize_file(huge, 64 * 1024 * 1024 + 1);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message; // part of standard error, or of standard output for status 0
    };
    // The status 2 rows fail on the command line itself, the status 1 rows on the bundle or on
    // what FILE names.
    const Case cases[] = {
        {{"--help"}, 0, "Usage: tolv-preview"},
        {{}, 2, "no FILE given"},
        {{"--frobnicate", input}, 2, "unknown option '--frobnicate'"},
        {{input, input}, 2, "only one FILE"},
        {{input, "-o"}, 2, "needs a value"},
        {{"--bundle", folder.path() + "/none.qlgenerator", input}, 1, "no preview bundle at"},
        {{"--bundle", folder.path(), input}, 1, "cannot read the bundle's property list"},
        // An unreadable input still previews, as an empty document.
        {{folder.path() + "/missing.md"}, 0, "<body>\n\n</body></html>"},
        {{"/dev/zero"}, 1, "/dev/zero is not a regular file"},
        {{fifo}, 1, "fifo.md is not a regular file"},
        {{folder.path()}, 1, "is not a regular file"},
        {{huge}, 1, "huge.md is larger than the 64 MiB a preview reads"},
    };
    for (const Case &c : cases) {
        // front() on an empty vector is undefined, hence the separate label. Rows starting with
        // the same option get the same label.
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
        auto result = run(c.arguments);
        EXPECT_EQ(result.exitStatus, c.status) << result.standardError;
        const std::string &text = c.status == 0 ? result.standardOutput : result.standardError;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

TEST_F(PreviewTool, UnloadableBundleIsAClearError)
{
    // A bundle whose property list is fine but whose library is not a library.
    std::string bundle = folder.path() + "/Broken.qlgenerator";
    std::filesystem::create_directories(bundle + "/Contents/MacOS");
    // The property list is the built bundle's own, so loading gets past it and fails only at the
    // library.
    std::filesystem::copy_file(std::string(TOLV_BINARY_DIR) +
                                   "/Tolv.qlgenerator/Contents/Info.plist",
                               bundle + "/Contents/Info.plist");
    std::ofstream(bundle + "/Contents/MacOS/Tolv") << "not a shared library";
    auto result = run({"--bundle", bundle, write("doc.md", "x\n")});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardError.find("cannot load the plug-in library"), std::string::npos)
        << result.standardError;
    // The error leaves standard output empty, so a redirected page is never half written by this
    // case.
    EXPECT_TRUE(result.standardOutput.empty());
}

} // namespace
} // namespace tolv::testing
