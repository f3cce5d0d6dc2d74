// The tolv converter as users run it: options, inputs, outputs and exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

class TolvCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("tolv-cli-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string file(const std::string &name, const std::string &text)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    static std::string read(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

TEST_F(TolvCommand, ConvertsStandardInputToHtml)
{
    auto run = run_program(TOLV_CONVERTER, {}, "Hello *world*\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("<em>world</em>"), std::string::npos) << run.out;
    auto dash = run_program(TOLV_CONVERTER, {"-"}, "Hello\n");
    EXPECT_EQ(dash.out, run_program(TOLV_CONVERTER, {}, "Hello\n").out);
}

TEST_F(TolvCommand, ConvertsSeveralFilesOneAfterTheOther)
{
    auto run = run_program(TOLV_CONVERTER, {file("a.md", "first\n"), file("b.md", "second\n")});
    EXPECT_EQ(run.status, 0) << run.err;
    const size_t first = run.out.find("first"), second = run.out.find("second");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

TEST_F(TolvCommand, WritesOutputFile)
{
    const fs::path out = folder / "page.html";
    auto run = run_program(TOLV_CONVERTER, {"--full", "-o", out.string(), file("a.md", "Hi\n")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string page = read(out);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page;
    EXPECT_NE(page.find("</html>"), std::string::npos);
}

TEST_F(TolvCommand, UsageErrorsExitTwoWithAMessage)
{
    struct Case {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--no-such-option"}, "unknown option"},
        {{"-t", "pdf"}, "unknown format"},
        {{"-t"}, "needs a value"},
        {{"--flags", "lots"}, "--flags takes a number"},
        {{"-o", "x.html", "a.md", "b.md"}, "single input"},
    };
    for (const auto &c : cases) {
        auto run = run_program(TOLV_CONVERTER, c.args);
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(TolvCommand, UnreadableInputIsNamedAndLeavesNoOutputFile)
{
    const fs::path out = folder / "out.html";
    const std::string missing = (folder / "missing.md").string();
    auto run = run_program(TOLV_CONVERTER, {"-o", out.string(), missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out));
    // nothing else was left in the folder either (no temporary file)
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 0);
}

TEST_F(TolvCommand, HelpAndVersion)
{
    auto help = run_program(TOLV_CONVERTER, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tolv"), std::string::npos);
    auto version = run_program(TOLV_CONVERTER, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tolv 4.3\n");
}

TEST_F(TolvCommand, MetadataQueries)
{
    const std::string doc = file("meta.md", "Title: Field Notes\nAuthor Name: Ann\n\nBody.\n");
    auto keys = run_program(TOLV_CONVERTER, {"--metadata-keys", doc});
    EXPECT_EQ(keys.status, 0);
    EXPECT_EQ(keys.out, "title\nauthorname\n");
    auto value = run_program(TOLV_CONVERTER, {"--metadata", "author name", doc});
    EXPECT_EQ(value.status, 0);
    EXPECT_EQ(value.out, "Ann\n");
    auto absent = run_program(TOLV_CONVERTER, {"--metadata", "date", doc});
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.out, "");
}

TEST_F(TolvCommand, FlagOptionsReachTheConversion)
{
    struct Case {
        std::vector<std::string> args;
        std::string input;
        const char *present;
    } cases[] = {
        {{}, "\"quoted\"\n", "&#8220;quoted&#8221;"},
        {{"--no-smart"}, "\"quoted\"\n", "&quot;quoted&quot;"},
        {{"--filter-html"}, "a <b>bold</b> c\n", "a bold c"},
        {{"--accept"}, "a {++b++} c\n", "a b c"},
        {{"--reject"}, "a {++b++} c\n", "<p>a c</p>"},
        {{"-t", "highlight"}, "a {++b++} c\n", "a <ins>b</ins> c"},
        {{"--tree"}, "Hi\n", "STR [0,2] \"Hi\""},
    };
    for (const auto &c : cases) {
        auto run = run_program(TOLV_CONVERTER, c.args, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.present), std::string::npos)
            << (c.args.empty() ? "" : c.args[0]) << ": " << run.out;
    }
}

TEST_F(TolvCommand, NulBytesDoNotCutTheDocumentShort)
{
    auto run = run_program(TOLV_CONVERTER, {}, std::string("before\0after\n", 13));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("after"), std::string::npos) << run.out;
}

} // namespace
