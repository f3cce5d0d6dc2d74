// tolv-doc toc, heading-at, move-section and delete-section.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

// Gives tolv-doc a small document, mostly on standard input, and checks the outline, heading,
// edited text or counts it prints. Offsets in the cases count from the start of this string: A is
// at 0, B at 9, the fenced "# code" at 23, C at 34, and the text ends at 40. Changing the string
// shifts the numbers expected by the outline and heading tests. The statistics and merge tests
// bring their own text.
const std::string kDocument = "# A\ntext\n## B\nmore\n```\n# code\n```\n# C\nc\n";

TEST(TolvDocOutline, TocAsListAndJsonWithFilter)
{
    auto run = run_program(TOLV_DOC, {"toc", "-"}, kDocument);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "A\n  B\nC\n");

    // "MORE" finds "more" in B's text whatever the case. A stays as the parent of B and C drops
    // out, hence one root.
    run = run_program(TOLV_DOC, {"toc", "--json", "--filter", "MORE", "-"}, kDocument);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["title"], "A");
    EXPECT_EQ(json[0]["level"], 1);
    // The length stops where the child begins: 4 for "# A\n" and 5 for "text\n".
    EXPECT_EQ(json[0]["length"], 9);
    EXPECT_EQ(json[0]["children"][0]["location"], 9);
    EXPECT_EQ(json[0]["children"][0]["length"], 25); // through the code, to "# C"
}

TEST(TolvDocOutline, HeadingAtOffset)
{
    struct Case {
        const char *offset;
        int status;
        const char *out;
    } cases[] = {{"0", 0, "A\n"},  {"9", 0, "B\n"}, {"24", 0, "B\n"},
                 {"34", 0, "C\n"}, {"999", 1, ""},  {"x", 2, ""}};
    // Offset 24 lies in the fenced "# code", which is no heading, so B answers. 999 is past the
    // end and gives 1, while "x" is no number and gives 2.
    for (const Case &c : cases) {
        const auto run = run_program(TOLV_DOC, {"heading-at", "-", c.offset}, kDocument);
        EXPECT_EQ(run.status, c.status) << c.offset << run.err;
        EXPECT_EQ(run.out, c.out) << c.offset;
    }
}

TEST(TolvDocOutline, MoveAndDeleteSections)
{
    struct Case {
        // In a section path the first 0 is the whole document, so 0.0 is A, 0.0.0 is B and 0.1 is
        // C. A target with "onto:" makes the section a child: C goes from level 1 to 3 under B,
        // and A cannot go onto its own child.
        std::vector<std::string> args;
        int status;
        const char *out;
    } cases[] = {
        {{"move-section", "-", "0.1", "0.0"},
         0,
         "# C\nc\n\n# A\ntext\n\n## B\nmore\n```\n# code\n```\n"},
        {{"move-section", "-", "0.1", "onto:0.0.0"},
         0,
         "# A\ntext\n## B\nmore\n```\n# code\n```\n\n### C\nc\n"},
        {{"move-section", "-", "0.0", "onto:0.0.0"}, 1, ""},
        {{"move-section", "-", "0.0", "0.7"}, 1, ""},
        {{"move-section", "-", "0.0", "1..2"}, 1, ""},
        {{"delete-section", "-", "0.0"}, 0, "# C\nc\n"},
        {{"delete-section", "-", "0.0.0"}, 0, "# A\ntext\n# C\nc\n"},
        {{"delete-section", "-", "0"}, 1, ""},
        {{"delete-section", "-", "-1"}, 2, ""},
    };
    for (const Case &c : cases) {
        const auto run = run_program(TOLV_DOC, c.args, kDocument);
        EXPECT_EQ(run.status, c.status) << c.args[2] << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[2];
    }
}

TEST(TolvDocOutline, InPlaceSectionEdit)
{
    const fs::path path =
        fs::temp_directory_path() / ("tolv-doc-outline-" + std::to_string(::getpid()));
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the program reads it.
    std::ofstream(path, std::ios::binary) << kDocument;
    const auto run =
        run_program(TOLV_DOC, {"delete-section", path.string(), "0.1", "--in-place"}, "");
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "# A\ntext\n## B\nmore\n```\n# code\n```\n");
    fs::remove(path);
}

TEST(TolvDocOutline, StatsCountCodePoints)
{
    auto run = run_program(TOLV_DOC, {"stats", "-"}, "one two\n\n  three \xF0\x9F\x98\x80\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The emoji is one character here, where UTF-16 units would give 20 and UTF-8 bytes 22. It
    // also counts as a word.
    EXPECT_EQ(run.out, "words: 4\nlines: 2\ncharacters: 19 (code points)\n");
    run = run_program(TOLV_DOC, {"stats", "--json", "-"}, "a b\n");
    EXPECT_EQ(nlohmann::json::parse(run.out)["words"], 2);
}

TEST(TolvDocOutline, MergeReportsWhatItSkips)
{
    const fs::path folder =
        fs::temp_directory_path() / ("tolv-doc-merge-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "a.md", std::ios::binary) << "# A\n";
    std::ofstream(folder / "index.txt", std::ios::binary) << "# comment\na.md\n\tmissing.md\n";
    const auto run = run_program(TOLV_DOC, {"merge", (folder / "index.txt").string()}, "");
    // A skipped entry gives status 1, yet the text that was found is still printed.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "# A\n\n\n");
    EXPECT_NE(run.err.find("missing.md: not found"), std::string::npos) << run.err;
    fs::remove_all(folder);
}

} // namespace
