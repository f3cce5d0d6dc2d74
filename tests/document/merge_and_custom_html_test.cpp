// Merging an index of files, and the user's custom HTML program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "document_fixture.h"

namespace tolv::testing {
namespace {

namespace fs = std::filesystem;

class MergeTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // Process id and test name together keep test processes that run at the same time out of
        // each other's folders.
        root = fs::temp_directory_path() /
               ("tolv-merge-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "book");
    }
    void TearDown() override
    {
        fs::remove_all(root);
        // The setting lives in the process-wide defaults, so a program left there would be seen by
        // later tests.
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("customExportString");
        DocumentTest::TearDown();
    }
    void write(const fs::path &path, const std::string &text)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next step reads it. The parent folder must already exist.
        std::ofstream(path, std::ios::binary) << text;
    }
    // The same text goes to disk and into the document; the file path then tells the merge which
    // folder the listed names are relative to.
    std::shared_ptr<TolvString> index(const std::string &text)
    {
        write(root / "book" / "index.txt", text);
        auto doc = document(text);
        doc->setFilePath(u16((root / "book" / "index.txt").string()));
        return doc;
    }
    fs::path root;
};

// The indented chapter2.txt comes out one heading level deeper, closing marks included ("## Sub
// ##" becomes "### Sub ###"), while the #include in its code fence stays. Two line feeds follow
// each file's text.
TEST_F(MergeTest, ReadsTheIndexAndDemotesHeadingsOnly)
{
    write(root / "book" / "one.md", "# One\ntext\n");
    write(root / "book" / "chapter2.txt", "# Two\n```\n#include <x>\n```\n## Sub ##\nx\n");
    auto doc = index("one.md\n\n# a comment after a blank line\n    chapter2.txt\r\n");
    const auto merged = doc->tolvMergeString();
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->missing.empty());
    EXPECT_EQ(u8(merged->text),
              "# One\ntext\n\n\n## Two\n```\n#include <x>\n```\n### Sub ###\nx\n\n\n");
}

TEST_F(MergeTest, NamesStayInsideTheFolderAndMissingFilesAreReported)
{
    write(root / "secret.md", "secret\n");
    write(root / "book" / "big.md", "x");
    fs::create_symlink(root / "secret.md", root / "book" / "link.md");
    fs::create_directories(root / "book" / "folder");
    // Opening a FIFO for reading normally blocks until a writer appears, so the merge has to check
    // the file type first or this test would hang.
    ASSERT_EQ(::mkfifo((root / "book" / "pipe").c_str(), 0600), 0);
    auto doc = index("../secret.md\n" + (root / "secret.md").string() +
                     "\nlink.md\nnothing.md\n"
                     "folder\npipe\n/dev/zero\n");
    const auto merged = doc->tolvMergeString();
    ASSERT_TRUE(merged);
    EXPECT_EQ(u8(merged->text), "");
    // One report for each of the seven names, in index order, which is what the subscripts below
    // rely on.
    ASSERT_EQ(merged->missing.size(), 7u);
    EXPECT_EQ(merged->missing[0], "../secret.md: lies outside the index file's folder");
    EXPECT_EQ(merged->missing[3], "nothing.md: not found");
    EXPECT_EQ(merged->missing[5], "pipe: not a regular file");

    // An explicit choice allows names outside the folder.
    const auto outside = doc->tolvMergeString(true);
    // Three copies, because the relative name, the absolute name and the symbolic link all lead to
    // secret.md and repeats are kept. The folder, the pipe and the device still add nothing.
    EXPECT_EQ(u8(outside->text), "secret\n\n\nsecret\n\n\nsecret\n\n\n");

    EXPECT_FALSE(document("a.md\n")->tolvMergeString()); // no file location
}

TEST_F(MergeTest, CustomHtmlRunsWithoutAShellAndReportsFailures)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    const fs::path script = root / "my html";
    // The script shows each channel: its first argument in a paragraph, standard input copied
    // through, a line on standard error, and its second argument as exit status, 0 by default.
    write(script, "#!/bin/sh\necho \"<p>$1</p>\"\ncat\necho oops >&2\nexit \"${2:-0}\"\n");
    fs::permissions(script, fs::perms::owner_all);
    // The document's text reaches the program on standard input. Were it passed through a shell,
    // the substitution would create the file looked for below.
    auto doc = document("text; $(touch pwned)");
    // The setting is split at blanks, so the one in the script's name needs a backslash.
    const std::string program = (root / "my\\ html").string();

    defaults.setString("customExportString", program + " arg");
    auto result = doc->customHtmlForText();
    EXPECT_TRUE(result.succeeded) << u8(result.message);
    EXPECT_EQ(u8(result.html), "<p>arg</p>\ntext; $(touch pwned)");
    EXPECT_EQ(result.standardError, "oops\n");
    EXPECT_FALSE(fs::exists("pwned"));

    // The script prints the same page as before, but exit status 3 discards it; standard error is
    // kept to explain the failure.
    defaults.setString("customExportString", program + " arg 3");
    result = doc->customHtmlForText();
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardError, "oops\n");
    EXPECT_TRUE(result.html.empty());

    defaults.setString("customExportString", (root / "absent").string());
    result = doc->customHtmlForText();
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(u8(result.message), "error launching '" + (root / "absent").string() + "'");
    EXPECT_TRUE(result.html.empty());

    defaults.setString("customExportString", "sleep 60");
    // The short limit ends the wait after about 100 ms instead of a minute, and timedOut tells
    // this failure from a bad exit status.
    result = doc->customHtmlForText(std::chrono::milliseconds(100));
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.timedOut);
}

// A setting that is the path of a program file is that program, though the path holds a blank;
// the same path followed by an argument, or a file that is not executable, is split as ever.
TEST_F(MergeTest, CustomHtmlSettingThatNamesAProgramFileIsNotSplit)
{
    const fs::path script = root / "my prog.sh";
    write(script, "#!/bin/sh\necho \"<p>$#</p>\"\n");
    fs::permissions(script, fs::perms::owner_all);
    const fs::path plain = root / "not executable";
    write(plain, "#!/bin/sh\necho no\n");
    struct Case {
        std::string setting;
        std::vector<std::string> command;
    };
    // With " a" appended the setting no longer names a file, so it splits into three words. The
    // expected words hold only if the temporary folder's own path has no blank.
    const std::vector<Case> cases = {
        {script.string(), {script.string()}},
        {script.string() + " a", {(root / "my").string(), "prog.sh", "a"}},
        {plain.string(), {(root / "not").string(), "executable"}},
        {"echo a b", {"echo", "a", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TolvString::commandForSetting(c.setting), c.command) << c.setting;

    platform::UserDefaults::standardUserDefaults().setString("customExportString", script.string());
    const auto result = document("text")->customHtmlForText();
    EXPECT_TRUE(result.succeeded) << u8(result.message);
    // The argument count of 0 shows that the whole setting was taken as the program, with nothing
    // split off.
    EXPECT_EQ(u8(result.html), "<p>0</p>\n");
}

// A program that prints past the limit fails, and says so; nothing of its output passes for a
// page.
TEST_F(MergeTest, CustomHtmlOutputPastTheLimitIsAFailure)
{
    platform::UserDefaults::standardUserDefaults().setString("customExportString",
                                                             "head -c 1000000 /dev/zero");
    // The limit is the second parameter, so the usual timeout is passed explicitly. The program
    // tries to print 1,000,000 bytes against a limit of 1000.
    const auto result = document("text")->customHtmlForText(TolvString::kCustomHtmlTimeout, 1000);
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.html.empty());
    EXPECT_EQ(u8(result.message),
              "'head -c 1000000 /dev/zero' printed more than 1000 bytes and was stopped");
}

// Runs of blanks and tabs separate words and never give empty ones. A backslash takes the next
// character literally, and quotes are ordinary characters that stay in the word.
TEST(CommandLineSplitting, OneDocumentedRule)
{
    EXPECT_EQ(TolvString::splitCommandLine("  prog  a\tb  "),
              (std::vector<std::string>{"prog", "a", "b"}));
    EXPECT_EQ(TolvString::splitCommandLine("my\\ prog a\\\\b \"q\""),
              (std::vector<std::string>{"my prog", "a\\b", "\"q\""}));
    EXPECT_TRUE(TolvString::splitCommandLine(" ").empty());
}

} // namespace
} // namespace tolv::testing
